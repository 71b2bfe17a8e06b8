/*
 * Stores a window's width, height and full-screen flag as three keys in one small file and reads
 * them back. Both directions put the two sides through the same check, so a size that reading
 * would refuse is not written either. The path is set at construction, and an empty one turns both
 * off.
 */
#include "WindowMemory.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "engine/services/UserDefault.h"

namespace {
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 8192;

// The whole text has to be one number from 64 to 8192, both included: "480" gives 480, while
// "480px" stops the parse before the end and gives nothing, as does a number too large for int.
std::optional<int> side(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < kSmallestSide ||
        value > kLargestSide) {
        return std::nullopt;
    }
    return value;
}
}  // namespace

WindowMemory::WindowMemory(const std::string& folder)
    : mFilePath(folder.empty() ? std::string() : folder + (folder.back() == '/' ? "" : "/") + "Window.store") {}

std::optional<engine::backend::WindowState> WindowMemory::recall() const {
    if (mFilePath.empty()) {
        return std::nullopt;
    }
    engine::UserDefault store(mFilePath);
    const auto width = side(store.getStringForKey("width"));
    const auto height = side(store.getStringForKey("height"));
    if (!width || !height) {
        return std::nullopt;
    }
    return engine::backend::WindowState{*width, *height, store.getBoolForKey("fullscreen", false)};
}

bool WindowMemory::keep(const engine::backend::WindowState& state,
                        const std::optional<engine::backend::WindowState>& firstWindow) const {
    if (mFilePath.empty() || !side(std::to_string(state.width)) || !side(std::to_string(state.height))) {
        return false;
    }
    // Nothing kept yet and the window as a start opens it anyway: writing that down would say
    // nothing new, and a synced write is most of what an exit costs.
    std::error_code ignored;
    // Once the file exists, even this state is written, since it has to replace what the file
    // holds.
    if (firstWindow && state.width == firstWindow->width && state.height == firstWindow->height &&
        state.fullscreen == firstWindow->fullscreen && !std::filesystem::exists(mFilePath, ignored)) {
        return true;
    }
    engine::UserDefault store(mFilePath);
    store.setStringForKey("width", std::to_string(state.width));
    store.setStringForKey("height", std::to_string(state.height));
    store.setBoolForKey("fullscreen", state.fullscreen);
    return store.flush();
}
