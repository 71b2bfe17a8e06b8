// A surface shown in a window of another shape: fitted, centred between black bars, with
// pointer positions mapped back through the same fit, at a wide and at a tall window, and after
// the player resizes it. Offscreen, the "window" is the picture a screenshot writes.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::backend::Event;
using engine::backend::PixelRect;
namespace sdl = engine::backend::sdltesting;

std::string describe(const PixelRect& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + "x" +
           std::to_string(int(r.h));
}

TEST(WindowFitTest, SurfaceFillsTheWindowsShorterWayAndIsCentredTheOther) {
    struct Case {
        int windowW, windowH, surfaceW, surfaceH;
        const char* expected;
    };
    const Case cases[] = {
        {1280, 720, 432, 720, "424,0 432x720"},  // wide: bars left and right
        {480, 1000, 480, 800, "0,100 480x800"},  // taller than the game: bars above and below
        {960, 1600, 480, 800, "0,0 960x1600"},   // the same shape, twice the size
        {480, 800, 480, 800, "0,0 480x800"},     // the window the surface was made for
        {1001, 800, 480, 800, "260,0 480x800"},  // an odd leftover: the extra pixel goes right
        {0, 800, 480, 800, "0,0 0x0"},           // a window with no size shows nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(engine::backend::fitSurface(c.windowW, c.windowH, c.surfaceW, c.surfaceH)), c.expected)
            << c.windowW << "x" << c.windowH;
    }
}

class SdlWindowFitTest : public testing::Test {
protected:
    std::unique_ptr<engine::backend::Platform> platform = engine::backend::createSdlPlatform();

    void open(int windowW, int windowH, int surfaceW, int surfaceH) {
        engine::backend::SurfaceConfig config;
        config.offscreen = true;
        config.pixelWidth = surfaceW;
        config.pixelHeight = surfaceH;
        config.windowWidth = windowW;
        config.windowHeight = windowH;
        ASSERT_TRUE(platform->openSurface(config));
        drain();
    }
    std::vector<std::string> drain() {
        std::vector<std::string> seen;
        Event e;
        while (platform->pollEvent(e)) {
            const char* what = e.type == Event::Type::TouchBegan   ? "began "
                               : e.type == Event::Type::TouchMoved ? "moved "
                               : e.type == Event::Type::TouchEnded ? "ended "
                                                                   : "other ";
            seen.push_back(what + std::to_string(int(e.x + 0.5f)) + "," + std::to_string(int(e.y + 0.5f)));
        }
        return seen;
    }
    void click(int x, int y) {
        sdl::pushMouseButton(sdl::MouseButton::Left, true, x, y);
        sdl::pushMouseButton(sdl::MouseButton::Left, false, x, y);
    }
    // One frame of a single colour over the whole surface.
    void paint(float r, float g, float b) {
        platform->beginFrame({r, g, b, 1.0f});
        platform->endFrame();
    }
    using Seen = std::vector<std::string>;
};

TEST_F(SdlWindowFitTest, WideWindowShowsTheGameBetweenBlackBars) {
    ASSERT_NO_FATAL_FAILURE(open(1280, 720, 432, 720));
    EXPECT_EQ(platform->pixelWidth(), 432) << "the engine draws on the surface, not the window";
    paint(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(sdl::readShownPixel(*platform, 640, 360), (sdl::Rgba{255, 0, 0, 255})) << "the game in the middle";
    EXPECT_EQ(sdl::readShownPixel(*platform, 425, 5), (sdl::Rgba{255, 0, 0, 255})) << "from its left edge";
    EXPECT_EQ(sdl::readShownPixel(*platform, 855, 715), (sdl::Rgba{255, 0, 0, 255})) << "to its right edge";
    EXPECT_EQ(sdl::readShownPixel(*platform, 423, 360), (sdl::Rgba{0, 0, 0, 255})) << "the left bar";
    EXPECT_EQ(sdl::readShownPixel(*platform, 857, 360), (sdl::Rgba{0, 0, 0, 255})) << "the right bar";
    EXPECT_EQ(sdl::readPixel(*platform, 0, 0), (sdl::Rgba{255, 0, 0, 255})) << "the game's own frame is whole";
}

TEST_F(SdlWindowFitTest, PointsAreMappedThroughTheFitAtAWideWindow) {
    ASSERT_NO_FATAL_FAILURE(open(1280, 720, 432, 720));
    click(424, 0);
    click(640, 360);
    click(855, 719);
    EXPECT_EQ(drain(),
              (Seen{"began 0,0", "ended 0,0", "began 216,360", "ended 216,360", "began 431,719", "ended 431,719"}));

    click(100, 300);
    EXPECT_EQ(drain(), Seen{}) << "a click on a bar is no touch";

    sdl::pushMouseButton(sdl::MouseButton::Left, true, 500, 300);
    sdl::pushMouseMotion(1200, 300);
    sdl::pushMouseButton(sdl::MouseButton::Left, false, 1200, 800);
    EXPECT_EQ(drain(), (Seen{"began 76,300", "moved 432,300", "ended 432,720"}))
        << "a touch that strays onto a bar is held at the game's edge";
}

TEST_F(SdlWindowFitTest, PointsAreMappedThroughTheFitAtATallWindowAndAfterAResize) {
    ASSERT_NO_FATAL_FAILURE(open(480, 1000, 480, 800));
    click(240, 100);
    click(240, 500);
    sdl::pushFinger(sdl::FingerPhase::Down, 5, 0.5f, 0.05f);  // a finger on the top bar
    sdl::pushFinger(sdl::FingerPhase::Down, 6, 0.25f, 0.9f);
    sdl::pushFinger(sdl::FingerPhase::Up, 6, 0.25f, 0.9f);
    EXPECT_EQ(drain(),
              (Seen{"began 240,0", "ended 240,0", "began 240,400", "ended 240,400", "began 120,800", "ended 120,800"}));

    sdl::pushWindowResized(960, 1000);  // now wide: the game is 600 x 1000 at x = 180
    click(480, 500);
    click(180, 0);
    click(100, 500);
    EXPECT_EQ(drain(), (Seen{"began 240,400", "ended 240,400", "began 0,0", "ended 0,0"}));
}

TEST_F(SdlWindowFitTest, WindowTheSurfaceWasMadeForMapsEveryPointToItself) {
    ASSERT_NO_FATAL_FAILURE(open(0, 0, 200, 400));
    click(0, 0);
    click(199, 399);
    EXPECT_EQ(drain(), (Seen{"began 0,0", "ended 0,0", "began 199,399", "ended 199,399"}));
    sdl::pushKeyDown(sdl::Key::F11);
    EXPECT_EQ(drain(), Seen{}) << "F11 is the window's own key, never the game's";
    EXPECT_FALSE(platform->windowState().fullscreen) << "and offscreen there is no full screen";
    EXPECT_EQ(platform->windowState().width, 200);
}

}  // namespace
