#pragma once
// The host's leaderboard on screen: a panel drawn over whatever the game shows, listing the
// stored totals best first with their dates and marking the newest one, or saying that there
// are none yet. While it is up it takes every touch and key for itself, so nothing reaches the
// game under it; a click or tap, Escape, the back key, Enter or Space puts it away.
//
// Sizes follow the screen (a 320-point wide screen is the unit), so the list reads the same on
// a small phone and on a tall tablet; the host's banner strip at the bottom stays clear.

#include <set>
#include <string>
#include <vector>

#include "Leaderboard.h"
#include "engine/backend/Backend.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
}

class LeaderboardOverlay : public engine::Node {
public:
    // fontFile is relative to the assets root. closeHint is the last line (how to close it).
    static LeaderboardOverlay* create(const std::string& fontFile, const std::string& closeHint, float bannerHeight);

    // Lays the panel out for the current window and the given list and shows it.
    void show(const LeaderboardData& data);
    void hide();
    bool isShowing() const { return isVisible(); }

    // True when the event was the overlay's: every touch and key while it is up.
    bool handleEvent(const engine::backend::Event& event);

    // What a player reads, top to bottom, one string per line of text (tests and tools).
    std::vector<std::string> linesShown() const;
    // The panel the list is drawn on, in window points.
    const engine::Rect& panel() const { return mPanel; }
    // The text of the marked row, or empty when none is marked.
    const std::string& markedRow() const { return mMarkedRow; }

    // "YYYY-MM-DD" in local time.
    static std::string formatDate(std::int64_t secondsSinceEpoch);

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    LeaderboardOverlay() = default;
    engine::Label* addLabel(const std::string& text, float fontSize, const engine::Point& position,
                            const engine::Point& anchor, const engine::ColorRGB& color);

    std::string mFontFile;
    std::string mCloseHint;
    float mBannerHeight = 0.0f;
    // Panel and marked band in this node's points, rebuilt by show().
    engine::Rect mPanel;
    engine::Rect mBand;
    bool mHasBand = false;
    float mUnit = 1.0f;
    std::string mMarkedRow;
    // Touches that began on the overlay: only their end closes it.
    std::set<int> mPressed;
    // Not retained: owned by this node as its children, in reading order.
    std::vector<engine::Label*> mLines;
};
