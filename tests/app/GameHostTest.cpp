// GameHost, the one owner of the game's start and end: the steps up in their order, the host's
// services over the game, and the way down, the host's services while the platform is there.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "common/SettingsManager.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HostBridge.h"
#include "engine/services/Platform.h"
#include "menus/GameMenu.h"
#include "menus/MenuManager.h"
#include "support/engine/FakePlatform.h"

namespace {
// What the host's services saw, in order.
struct Seen {
    std::vector<std::string> steps;
};

// Derives from no interface, so the host reaches registerMethods and attach by their names. The
// log is a reference to the test's own object, because this one is destroyed with the host and the
// steps are read after that.
struct RecordingServices {
    Seen& seen;
    explicit RecordingServices(Seen& s) : seen(s) {}
    ~RecordingServices() {
        // The way down: the platform is still current and the game's menus are gone.
        seen.steps.push_back(std::string("dropped") + (engine::currentPlatform() != nullptr ? " on the platform" : "") +
                             (MenuManager::mMenuManager == nullptr ? " after the menus" : ""));
    }
    void registerMethods() {
        seen.steps.push_back(engine::currentPlatform() != nullptr ? "methods on the platform" : "methods");
        // The signature ()F means no arguments and a float result, which the returned value has to
        // match. The lambda captures this, so the method may be called only while this object
        // lives.
        engine::HostBridge::registerStaticMethod("com/tallowbay/utils/AdsUtility", "getAdsHeight", "()F", [this] {
            seen.steps.push_back("banner asked");
            return engine::HostBridge::HostValue(0.0f);
        });
    }
    void attach(engine::Director* director) {
        // The null test must come first, as a scene may not be running yet. Finding the main menu
        // here shows that attach is called after the first scene has been built.
        const bool mainMenu = director->getRunningScene() != nullptr &&
                              dynamic_cast<GameMenu*>(director->getRunningScene()->getChildren().front()) != nullptr;
        seen.steps.push_back(mainMenu ? "attached over the main menu" : "attached");
    }
};

// Width and height are pixels, scale is pixels per point: 640 x 960 at 2 makes 320 x 480 points.
engine::backend::SurfaceConfig surfaceOf(int width, int height, float scale) {
    engine::backend::SurfaceConfig surface;
    surface.pixelWidth = width;
    surface.pixelHeight = height;
    surface.contentScale = scale;
    surface.offscreen = true;
    return surface;
}
}  // namespace

TEST(GameHost, UpInOrderOverTheSurfaceAndDownInTheReverseOrder) {
    FakePlatform platform;
    Seen seen;
    {
        // The host lives in an inner block so that the checks below it see the state after
        // shutdown; the platform and the log are declared outside because the host's way down
        // still uses them.
        GameHost game;
        ASSERT_TRUE(game.open(platform, {CARD_RECALL_ASSETS_DIR, surfaceOf(640, 960, 2.0f)}));
        EXPECT_EQ(platform.surfaceConfig().title, "Card Recall") << "the game's identity names the window";
        EXPECT_EQ(engine::FileUtils::getInstance()->getAssetsRoot(), CARD_RECALL_ASSETS_DIR);
        // Added after open, which makes the platform current, and before launch, whose start-up
        // already asks for the banner height.
        game.addServices(std::make_unique<RecordingServices>(seen));
        ASSERT_TRUE(game.launch());
        engine::Director* director = game.director();
        EXPECT_EQ(director->getWinSize(), engine::Size(320.0f, 480.0f)) << "points of the surface's density";
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
        EXPECT_FALSE(game.launch()) << "once";
        director->mainLoop(1.0 / 60.0);
        // Makes sure textures are loaded, so that the shutdown has some to release while the
        // platform is there.
        ASSERT_GT(engine::TextureCache::getInstance()->size(), 0u);
    }
    EXPECT_EQ(seen.steps,
              (std::vector<std::string>{"methods on the platform", "banner asked", "attached over the main menu",
                                        "dropped on the platform after the menus"}));
    EXPECT_EQ(engine::currentPlatform(), nullptr);
    EXPECT_EQ(engine::EngineContext::current(), nullptr);
    EXPECT_EQ(SettingsManager::mSettings, nullptr) << "the game's services stopped";
}

TEST(GameHost, ASurfaceThatCannotOpenLeavesNothingMadeCurrent) {
    FakePlatform platform;
    platform.setOpenSurfaceFails(true);
    GameHost game;
    EXPECT_FALSE(game.open(platform, {CARD_RECALL_ASSETS_DIR, surfaceOf(480, 800, 1.0f)}));
    // A failed open must leave neither the platform nor a context current, and launch must then
    // refuse.
    EXPECT_EQ(engine::currentPlatform(), nullptr);
    EXPECT_EQ(engine::EngineContext::current(), nullptr);
    EXPECT_FALSE(game.launch());
}

TEST(GameHost, TheSecondGameOfAProcessRunsItsOwnMainMenu) {
    FakePlatform platform;
    // Both runs share the platform, but each has its own host. Singletons left over from the first
    // run would show in the second as a missing main menu or pause menu.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        GameHost game;
        ASSERT_TRUE(game.open(platform, {CARD_RECALL_ASSETS_DIR, surfaceOf(480, 800, 1.0f)}));
        ASSERT_TRUE(game.launch());
        engine::Director* director = game.director();
        ASSERT_NE(director->getRunningScene(), nullptr);
        EXPECT_NE(dynamic_cast<GameMenu*>(director->getRunningScene()->getChildren().front()), nullptr);
        EXPECT_NE(MenuManager::menuById(MenuManager::kPauseMenu), nullptr);
        // The back key at the main menu ends the first game.
        director->queueEvent(engine::backend::Event{engine::backend::Event::Type::BackKey});
        director->mainLoop(1.0 / 60.0);
        director->mainLoop(1.0 / 60.0);
        EXPECT_TRUE(director->isEnded());
    }
}
