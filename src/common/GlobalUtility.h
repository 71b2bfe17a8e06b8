#pragma once
// Screen metrics and the one source of randomness. Captures the window size once at start-up,
// normalised to portrait, derives the scale factor that relates this screen to the 320-point
// reference screen every layout length is given for, and keeps the height of the host's
// banner strip. Also holds the in-place shuffle that the level set-up and the task row use.

#include <functional>

#include "engine/core/Types.h"

namespace engine {
class Array;
}

class GlobalUtility {
public:
    static GlobalUtility* globalUtility;

    static void initialize();
    void initScreenSize();
    // The window took a new shape (a page turned): measures it again. The banner height stays.
    // Whatever was laid out before keeps its old sizes: only what is built afterwards follows.
    static void refreshScreenSize();
    // A host whose window took a shape the game is not laid out for offers it: taking it, the
    // host fits its surface and the director to the new shape and says whether it could. The
    // game takes it at a safe moment, when nothing of the old layout is left to keep: as a level
    // starts (GameScene::startLevel), or at the main menu (the host itself). Null withdraws it.
    static void offerNewShape(std::function<bool()> take);
    static bool newShapeOffered();
    // Takes the shape offered, if any, and measures the screen again: true when the game is to
    // lay itself out afresh. An offer the host could not honour stays for the next safe moment.
    static bool takeNewShape();
    static void initByDeviceType();

    // Design units to points.
    static float applyDimension(float value);
    static engine::Size size(float width, float height);
    static engine::Size sizeProp(const engine::Size& s);
    // The largest size with the proportions of content that fits into box.
    static engine::Size resize(const engine::Size& content, const engine::Size& box);
    static engine::Size convertSize(const engine::Size& content, const engine::Size& box);
    // From user-interface coordinates (origin top-left) to drawing coordinates.
    static engine::Point position(engine::Point& point);
    static void shuffle(engine::Array* array);

    static engine::Size& screenSize();
    static float screenWidth();
    static float screenHeight();
    static float heightAds();

private:
    GlobalUtility() = default;

    float mScaleFactor = 0.0f;
    engine::Size mScreenSize;
    float mBannerHeight = 0.0f;
};
