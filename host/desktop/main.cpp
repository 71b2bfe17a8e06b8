// The desktop host: reads the command line, opens the window (or an offscreen surface for
// --screenshot), registers the host's methods with the bridge, creates the game's application
// object and drives the director one frame at a time.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "DesktopHost.h"
#include "HostOptions.h"
#include "app/GameApplication.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Identity.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "engine/services/UserDefault.h"
#include "engine/scene/RenderView.h"
#include "engine/graphics/TextureCache.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace {
// A frame longer than this (a stalled window, a debugger) counts as this long, so the game's
// clock never jumps by more than a quarter of a second at once.
constexpr double kLongestFrame = 0.25;

int runWindow(engine::Director* director, engine::backend::Platform& platform) {
    double last = platform.monotonicSeconds();
    while (!director->isEnded()) {
        const double now = platform.monotonicSeconds();
        double dt = now - last;
        last = now;
        if (dt < 0.0) {
            dt = 0.0;
        } else if (dt > kLongestFrame) {
            dt = kLongestFrame;
        }
        director->mainLoop(dt);
        // In the background the frame loop is stopped: only poll for the way back, slowly.
        const double interval = director->isAnimating() ? director->getAnimationInterval() : 0.05;
        const double spent = platform.monotonicSeconds() - now;
        if (spent < interval) {
            std::this_thread::sleep_for(std::chrono::duration<double>(interval - spent));
        }
    }
    return 0;
}

int runScreenshot(engine::Director* director, const HostOptions& options) {
    for (int i = 0; i < options.frames; ++i) {
        director->mainLoop(1.0 / 60.0);
    }
    if (!director->saveScreenshot(options.screenshotPath)) {
        std::fprintf(stderr, "card-recall: could not write the screenshot %s\n", options.screenshotPath.c_str());
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "card-recall: %s\n%s", error.c_str(), hostUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(hostUsage(), stdout);
        return 0;
    }

    // The application names itself to the engine first: the window's title and the per-user
    // folder come from it.
    GameApplication application;
    std::unique_ptr<engine::backend::Platform> platform = engine::backend::createSdlPlatform();
    engine::backend::SurfaceConfig surface;
    surface.title = engine::identity().windowTitle;
    surface.pixelWidth = options.width;
    surface.pixelHeight = options.height;
    surface.offscreen = !options.screenshotPath.empty();
    if (!platform->openSurface(surface)) {
        return 1;
    }
    engine::setCurrentPlatform(platform.get());
    if (!options.assetsDir.empty()) {
        engine::FileUtils::getInstance()->setAssetsRoot(options.assetsDir);
    } else {
        // Beside the binary or under the install prefix first; the source tree's for a build.
        std::error_code ignored;
        if (!std::filesystem::is_directory(engine::FileUtils::getInstance()->getAssetsRoot(), ignored)) {
            engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
        }
    }

    DesktopHost host(options, *platform);
    host.registerMethods();

    // The surface exists for the first time: size the shared view, create the application, launch.
    engine::RenderView::getInstance()->setFrameSize(static_cast<float>(options.width),
                                                    static_cast<float>(options.height));
    application.run();
    engine::Director* director = engine::Director::getInstance();
    host.attachBanner(director);

    // The window's loop ends when the game ends the director (the main menu's back key) or the
    // window is closed; minimising and restoring reach the game as background and foreground.
    const int status = options.screenshotPath.empty() ? runWindow(director, *platform) : runScreenshot(director, options);
    director->purge();
    // Every change of a setting is flushed at once; this keeps whatever else is pending.
    engine::UserDefault::getInstance()->flush();
    // Platform textures must go before the platform that made them.
    director->setNotificationNode(nullptr);
    engine::AutoreleasePool::getInstance()->drain();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::setCurrentPlatform(nullptr);
    return status;
}
