#pragma once
// A short message from the host over whatever the game shows ("the page could not be opened"),
// in the game's dialog look (HostDialog): one or two lines of text (split at '\n'; a longer
// text keeps its first two lines) and the line that says how to close it. Like every host
// dialog it takes every touch and key while it is up, and a tap, Escape, the back key, Enter or
// Space puts it away. HostServices::showNotice is the way in for the hosts.

#include <string>

#include "HostDialog.h"

class NoticeOverlay : public HostDialog {
public:
    static constexpr std::size_t kMostLines = 2;

    // fontFile is relative to the assets root. closeHint is the last line (how to close it).
    static NoticeOverlay* create(const std::string& fontFile, const std::string& closeHint, float bannerHeight);

    // Lays the panel out for the current window and shows text on it; a notice already up is
    // replaced.
    void show(const std::string& text);

private:
    NoticeOverlay() = default;
};
