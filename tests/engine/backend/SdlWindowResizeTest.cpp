// A real window resized again and again, as a player drags it, maximises it and comes back: each
// time the whole surface is shown fitted and centred in the window as it is now, and a click is
// mapped through that very fit. With SDL's software renderer the window's own surface is what
// the display gets, so its pixels are read; both renderers are checked for the mapping. Needs a
// display (CTest runs it under Xvfb) and skips without one.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlRendererChoice.h"
#include "engine/backend/sdl/SdlTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::backend::Event;
namespace sdl = engine::backend::sdltesting;

constexpr int kSurfaceWidth = 120;
constexpr int kSurfaceHeight = 200;

class WindowResize : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display (CTest runs this under Xvfb)";
        }
        unsetenv("SDL_VIDEODRIVER");
        software = std::string(GetParam()) == "software";
        if (software) {
            unsetenv("SDL_RENDER_DRIVER");
            const std::filesystem::path none = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "dri-none";
            std::filesystem::create_directories(none);
            engine::backend::setRenderNodeFolder(none.string());
        } else {
            setenv("SDL_RENDER_DRIVER", GetParam(), 1);
        }
        engine::backend::SurfaceConfig config;
        config.pixelWidth = kSurfaceWidth;
        config.pixelHeight = kSurfaceHeight;
        config.resizable = true;
        config.title = "resize test";
        ASSERT_TRUE(platform->openSurface(config));
    }
    void TearDown() override { unsetenv("SDL_RENDER_DRIVER"); }

    std::vector<std::string> touches() {
        std::vector<std::string> seen;
        Event e;
        while (platform->pollEvent(e)) {
            if (e.type == Event::Type::TouchBegan || e.type == Event::Type::TouchEnded) {
                seen.push_back(std::to_string(int(e.x + 0.5f)) + "," + std::to_string(int(e.y + 0.5f)));
            }
        }
        return seen;
    }

    std::unique_ptr<engine::backend::Platform> platform = engine::backend::createSdlPlatform();
    bool software = false;
};

TEST_P(WindowResize, EverySizeInARowShowsTheWholeGameFittedAndClicksLandOnIt) {
    struct Size {
        int w, h;
    };
    // (The window is never made smaller than the surface.) Wide, then tall straight after (two
    // resizes in a row), back to the surface's own size
    // (drawn straight into the window again on the software renderer), twice it, square.
    const Size sizes[] = {{360, 200}, {150, 300}, {120, 200}, {240, 400}, {300, 300}, {361, 203}};
    const sdl::Rgba red{255, 0, 0, 255};
    const sdl::Rgba black{0, 0, 0, 255};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        ASSERT_TRUE(sdl::resizeWindow(*platform, size.w, size.h));
        platform->beginFrame({1.0f, 0.0f, 0.0f, 1.0f});
        platform->endFrame();
        const auto fit = engine::backend::fitSurface(size.w, size.h, kSurfaceWidth, kSurfaceHeight);
        const int left = int(fit.x);
        const int top = int(fit.y);
        const int right = int(fit.x + fit.w) - 1;
        const int bottom = int(fit.y + fit.h) - 1;
        if (software) {
            EXPECT_EQ(sdl::readWindowPixel(*platform, left + 1, top + 1), red) << "the game's top-left corner";
            EXPECT_EQ(sdl::readWindowPixel(*platform, right - 1, bottom - 1), red) << "the game's bottom-right corner";
            if (left > 0) {
                EXPECT_EQ(sdl::readWindowPixel(*platform, left - 1, size.h / 2), black) << "the left bar";
                EXPECT_EQ(sdl::readWindowPixel(*platform, right + 1, size.h / 2), black) << "the right bar";
            }
            if (top > 0) {
                EXPECT_EQ(sdl::readWindowPixel(*platform, size.w / 2, top - 1), black) << "the top bar";
                EXPECT_EQ(sdl::readWindowPixel(*platform, size.w / 2, bottom + 1), black) << "the bottom bar";
            }
        }
        sdl::pushMouseButton(sdl::MouseButton::Left, true, left, top);
        sdl::pushMouseButton(sdl::MouseButton::Left, false, right + 1, bottom + 1);
        EXPECT_EQ(touches(), (std::vector<std::string>{"0,0", "120,200"}))
            << "the fit's corners are the surface's corners";
        EXPECT_EQ(platform->windowState().width, size.w) << "the size the player gave is remembered";
        EXPECT_EQ(platform->windowState().height, size.h);
    }
}

// Full screen asked for with no window manager to grant it: the window itself covers the
// screen, and coming back gives it its own size again, which is what is remembered.
TEST_P(WindowResize, FullScreenAndBackShowTheFittedGameAndKeepTheWindowsOwnSize) {
    ASSERT_TRUE(sdl::resizeWindow(*platform, 150, 300));
    int screenWidth = 0;
    int screenHeight = 0;
    ASSERT_TRUE(platform->displaySize(screenWidth, screenHeight));
    for (const bool fullscreen : {true, false, true, false}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "back in a window");
        platform->setFullscreen(fullscreen);
        touches();
        platform->beginFrame({1.0f, 0.0f, 0.0f, 1.0f});
        platform->endFrame();
        const int w = fullscreen ? screenWidth : 150;
        const int h = fullscreen ? screenHeight : 300;
        const auto fit = engine::backend::fitSurface(w, h, kSurfaceWidth, kSurfaceHeight);
        const int right = int(fit.x + fit.w) - 1;
        const int bottom = int(fit.y + fit.h) - 1;
        if (software) {
            EXPECT_EQ(sdl::readWindowPixel(*platform, right - 1, bottom - 1), (sdl::Rgba{255, 0, 0, 255}))
                << "the game's bottom-right corner";
        }
        sdl::pushMouseButton(sdl::MouseButton::Left, true, int(fit.x), int(fit.y));
        sdl::pushMouseButton(sdl::MouseButton::Left, false, right + 1, bottom + 1);
        EXPECT_EQ(touches(), (std::vector<std::string>{"0,0", "120,200"}));
        EXPECT_EQ(platform->windowState().fullscreen, fullscreen);
        EXPECT_EQ(platform->windowState().width, 150) << "never the screen's size";
        EXPECT_EQ(platform->windowState().height, 300);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowResize, testing::Values("software", "opengl"));

}  // namespace
