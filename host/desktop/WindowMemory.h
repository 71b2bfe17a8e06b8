#pragma once
// The window as the player left it (its size outside full screen, and whether it was in full
// screen), kept between runs in a small store of its own in the per-user folder, so that the
// game opens the next time as it was closed. The store writes atomically and moves a damaged
// file aside, like the game's own settings.

#include <optional>
#include <string>

#include "engine/backend/Backend.h"

class WindowMemory {
public:
    // The file "Window.store" in the per-user folder (which may end in '/'); nothing is kept when
    // folder is empty.
    explicit WindowMemory(const std::string& folder);

    // Nothing when no window was kept, or when what was kept is not a usable window.
    std::optional<engine::backend::WindowState> recall() const;
    // True when kept. firstWindow is the window a start opens when nothing is kept: while
    // nothing is, a state that is that window is not written down (and keep is true).
    bool keep(const engine::backend::WindowState& state,
              const std::optional<engine::backend::WindowState>& firstWindow = std::nullopt) const;

    const std::string& filePath() const { return mFilePath; }

private:
    std::string mFilePath;
};
