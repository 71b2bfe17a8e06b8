#pragma once
// The page's first frame: the menu's background picture with one line of text across it, drawn
// by the host straight through the platform before the game exists. A browser starts sound only
// after the player has touched the page, so the game launches on the first tap; the same frame
// says "Tap to play again" after the game has ended.

#include <memory>
#include <string>

#include "engine/backend/Backend.h"

namespace engine {
class Texture;
}

class TapToStart {
public:
    TapToStart(engine::backend::Platform& platform, const std::string& assetsRoot);
    ~TapToStart();
    TapToStart(const TapToStart&) = delete;
    TapToStart& operator=(const TapToStart&) = delete;
    void setMessage(const std::string& message);
    // The surface changed size: the text is made again for it, and the frame drawn again.
    void resized();
    // Draws the frame if it has changed since it was last drawn.
    void draw();

private:
    engine::backend::Platform& mPlatform;
    std::string mFontPath;
    // Retained; from the engine's texture cache, where the main menu finds it decoded.
    engine::Texture* mBackground = nullptr;
    std::unique_ptr<engine::backend::Texture> mText;
    std::string mMessage;
    bool mDirty = true;
};
