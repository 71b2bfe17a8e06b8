/*
 * Launches the application against process-wide singletons and checks what start-up, background
 * and foreground changes, the back key and a new window shape leave behind. Input goes in as
 * events queued on the Director and takes effect in the next mainLoop call, so those checks follow
 * a frame. The Director, the services and the menus are shared state, so the tests that leave a
 * scene running purge the Director and then drain the autorelease pool. Tests that watch music or
 * loading install an EngineContext over a fake platform before the application is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "cards/Rectangle.h"
#include "common/GlobalUtility.h"
#include "common/ResourceContainer.h"
#include "common/ResourceItem.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "contract/HostContract.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HostBridge.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "levels/Stage.h"
#include "menus/BottomSceneMenu.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "support/engine/FakePlatform.h"

using engine::Director;
using engine::backend::Event;

TEST(GameApplication, LaunchSetsUpTheDirectorAndTheServicesAndRunsAFirstScene) {
    GameApplication app;
    Director* director = Director::getInstance();
    // Switched on beforehand, so that the check after the launch proves the launch switches it off
    // and does not just find a default.
    director->setDisplayStats(true);
    EXPECT_TRUE(app.run());
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director->getProjection(), Director::Projection::TwoD);
    ASSERT_NE(GlobalUtility::globalUtility, nullptr);
    EXPECT_TRUE(SettingsManager::prefsById(0)) << "a first launch stores sound on";
    EXPECT_NE(SoundManager::mSounds, nullptr);
    ASSERT_NE(ResourceContainer::resourceById(3), nullptr);
    EXPECT_STREQ(ResourceContainer::resourceById(3)->getName(), "pause.png");
    ASSERT_NE(Stage::challengeItems(), nullptr);
    EXPECT_EQ(Stage::challengeItems()->count(), 12u);
    ASSERT_NE(director->getRunningScene(), nullptr);
    ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1u) << "every scene holds one layer";
    auto* mainMenu = dynamic_cast<GameMenu*>(director->getRunningScene()->getChildren().front());
    EXPECT_NE(mainMenu, nullptr) << "the first scene is the main menu";
    // The range includes its end, so five menus are looked up, the last being the practice
    // chooser, menu 4.
    for (std::uint32_t id = 0; id <= 4; ++id) {
        EXPECT_NE(MenuManager::menuById(id), nullptr) << "menu " << id << " built at start-up";
    }
    EXPECT_EQ(MenuManager::sceneDelegate(), mainMenu);
    // The drain comes after the purge so that it also frees what the purge itself may leave in the
    // pool.
    director->purge();
    engine::AutoreleasePool::getInstance()->drain();
}

TEST(GameApplication, BackgroundStopsTheClockAndForegroundStartsItAgain) {
    GameApplication app;
    app.run();
    Director* director = Director::getInstance();
    // The event waits in the queue until mainLoop runs, so one frame is driven before each pair of
    // checks.
    director->queueEvent(Event{Event::Type::EnterBackground});
    director->mainLoop(1.0 / 60);
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    director->queueEvent(Event{Event::Type::EnterForeground});
    director->mainLoop(1.0 / 60);
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    director->purge();
    engine::AutoreleasePool::getInstance()->drain();
}

// This test needs no purge of its own: the end of the application is what takes the running scene
// down, as the last check shows.
TEST(GameApplication, TheBackKeyOnTheFirstScreenEndsTheApplication) {
    GameApplication app;
    app.run();
    Director* director = Director::getInstance();
    director->queueEvent(Event{Event::Type::BackKey});
    director->mainLoop(1.0 / 60);
    // The second frame lets an end requested during the first one be carried out before the
    // checks.
    director->mainLoop(1.0 / 60);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr) << "the running scene was cleaned up";
}

namespace {
// Needs an EngineContext over the platform to be in place already. The assets root is set before
// run because start-up loads sounds and pictures. A failed ASSERT returns from this helper only:
// the failure is recorded, but the calling test goes on.
void launchWithMusic(FakePlatform& platform, GameApplication& app) {
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    app.run();
    SoundManager::updateBackgroundMusic();  // as the menus' sound strip does
    ASSERT_TRUE(platform.isMusicPlaying());
}

// True sends the application to the background, false brings it back; the frame that delivers the
// event is included.
void background(bool out) {
    Director* director = Director::getInstance();
    director->queueEvent(Event{out ? Event::Type::EnterBackground : Event::Type::EnterForeground});
    director->mainLoop(1.0 / 60);
}
}  // namespace

TEST(GameApplication, TheMusicPausesInTheBackgroundAndResumesWhereItWas) {
    FakePlatform platform;
    engine::EngineContext context(&platform);
    GameApplication app;
    launchWithMusic(platform, app);
    background(true);
    EXPECT_FALSE(platform.isMusicPlaying());
    background(false);
    EXPECT_TRUE(platform.isMusicPlaying());
    // The start count tells resuming from starting over: the music would be playing in both cases,
    // but a second start would make the count 2.
    EXPECT_EQ(platform.musicStarts(), 1) << "resumed, not started again";
    Director::getInstance()->purge();
    engine::AutoreleasePool::getInstance()->drain();
}

TEST(GameApplication, WithSoundSwitchedOffTheMusicStaysSilentAfterTheBackground) {
    FakePlatform platform;
    engine::EngineContext context(&platform);
    GameApplication app;
    launchWithMusic(platform, app);
    background(true);
    // Preference 0 is the sound switch. It changes while the music is paused, so the return to the
    // foreground has to go by the setting of that moment and not by whether music was playing
    // before.
    SettingsManager::setPrefsById(0, false);
    background(false);
    EXPECT_FALSE(platform.isMusicPlaying());
    Director::getInstance()->purge();
    engine::AutoreleasePool::getInstance()->drain();
}

namespace {

// Which services exist at a moment: S settings, G screen metrics, O sound, R image resources,
// M menus, T stage catalogue.
std::string servicesUp() {
    // The letters are added in start-up order, so a complete set reads SGORMT and a service that
    // is not up shows as a gap. With only settings and screen metrics up, the result is SG.
    std::string up;
    up += SettingsManager::mSettingsManager != nullptr ? "S" : "";
    up += GlobalUtility::globalUtility != nullptr ? "G" : "";
    up += SoundManager::mSounds != nullptr ? "O" : "";
    up += ResourceContainer::mResources != nullptr ? "R" : "";
    up += MenuManager::mMenuManager != nullptr ? "M" : "";
    up += Stage::mChallengeItems != nullptr ? "T" : "";
    return up;
}

// Notes which services are up whenever a start-up step reaches the platform: the screen metrics
// ask the host for the banner, sound preloads its files, the menus and the first scene load
// their pictures.
class StartWatchingPlatform : public FakePlatform {
public:
    std::vector<std::string> seen;
    // An entry equal to the last one is dropped, so many pictures loaded in the same state leave
    // one entry. Only neighbours are compared: a state that came back later would be listed again
    // and break the expected sequence.
    void note(const char* what) {
        const std::string now = std::string(what) + " " + servicesUp();
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
        }
    }
    std::unique_ptr<engine::backend::Texture> loadTexture(const std::string& path) override {
        // Noted before the load, so the entry shows the services as they were when the picture was
        // asked for.
        note("picture");
        return FakePlatform::loadTexture(path);
    }
    std::unique_ptr<engine::backend::Sound> loadSound(const std::string& path) override {
        note("sound");
        return FakePlatform::loadSound(path);
    }
};

}  // namespace

TEST(GameApplication, ServicesStartInTheirOrderEachSeeingTheOnesBefore) {
    StartWatchingPlatform platform;
    engine::EngineContext context(&platform);
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    // Registered before run, because the screen metrics ask for the banner height during start-up
    // and that call is the only sign of their step.
    hostcontract::registerHostMethod(hostcontract::kGetAdsHeight, [&] {
        platform.note("banner");
        return engine::HostBridge::HostValue(0.0f);
    });
    GameApplication app;
    app.run();
    // Settings, screen metrics, sound, images, menus, stage: each step sees every one before it
    // and none after it, and the first scene's pictures come when all are up.
    EXPECT_EQ(platform.seen, (std::vector<std::string>{"banner SG", "sound SGO", "picture SGOR", "picture SGORMT"}));
}

namespace {
// Launches the application on a fake platform for each test. TearDown runs before the members are
// destroyed, so the purge and the drain still find the platform and its context alive.
class GameApplicationLevel : public testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
        app.run();
    }
    void TearDown() override {
        Director::getInstance()->purge();
        engine::AutoreleasePool::getInstance()->drain();
    }
    // A challenge game scene running in place of the main menu.
    GameScene* startChallenge() {
        Director* director = Director::getInstance();
        director->replaceScene(GameScene::scene(GameType::createChallenge()));
        // replaceScene takes effect in the next frame; without this call the running scene would
        // still be the main menu and the cast below would give null.
        director->mainLoop(1.0 / 60);
        return dynamic_cast<GameScene*>(director->getRunningScene()->getChildren().front());
    }

    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
    // Declared last and so destroyed first, while the context and the platform still exist.
    GameApplication app;
};
}  // namespace

TEST_F(GameApplicationLevel, OverTheMainMenuTheBackgroundShowsNoDialog) {
    background(true);
    EXPECT_TRUE(MenuContainer::isEmpty());
    // The pause shows that the event did arrive, so the empty menu container is not merely the
    // result of an event that was never handled.
    EXPECT_TRUE(Director::getInstance()->isPaused());
    background(false);
    EXPECT_TRUE(MenuContainer::isEmpty());
}

TEST_F(GameApplicationLevel, ALevelComesBackFromTheBackgroundUnderThePauseDialog) {
    GameScene* scene = startChallenge();
    ASSERT_NE(scene, nullptr);
    background(true);
    EXPECT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{MenuManager::kPauseMenu});
    EXPECT_FALSE(scene->getActive());
    // A dialog already up: nothing is stacked on it.
    background(false);
    background(true);
    // The whole list is compared, not just whether the dialog is up: a second dialog stacked on
    // the first would give two entries.
    EXPECT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{MenuManager::kPauseMenu});
    background(false);
    EXPECT_FALSE(scene->getActive()) << "the game goes on only when the player leaves the dialog";
}

TEST_F(GameApplicationLevel, ASceneLeftInTheSameFrameIsNotPaused) {
    GameScene* scene = startChallenge();
    ASSERT_NE(scene, nullptr);
    Director* director = Director::getInstance();
    // The order of the two events matters: the back key has already asked for the main menu when
    // the background event comes, yet the level stays the running scene until the frame replaces
    // it.
    director->queueEvent(Event{Event::Type::BackKey});
    director->queueEvent(Event{Event::Type::EnterBackground});
    director->mainLoop(1.0 / 60);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "no pause dialog over the main menu that takes over";
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_NE(dynamic_cast<GameMenu*>(director->getRunningScene()->getChildren().front()), nullptr);
    // The pause menu exists from start-up on, so it is its missing parent that shows it was not
    // attached to the scene being left.
    EXPECT_EQ(MenuManager::menuById(MenuManager::kPauseMenu)->getParent(), nullptr);
}

// A page turned from 390 x 844 to a wider portrait shape: the game is laid out again only at
// the main menu with no menu shown, and then everything built afterwards follows the new shape.
TEST(GameApplication, ANewWindowShapeIsLaidOutAgainOnlyAtTheBareMainMenu) {
    // Set before the launch, because start-up takes the screen metrics from the frame size.
    engine::RenderView::getInstance()->setFrameSize(390.0f, 844.0f);
    GameApplication app;
    app.run();
    Director* director = Director::getInstance();
    director->mainLoop(1.0 / 60);
    EXPECT_FLOAT_EQ(GlobalUtility::screenWidth(), 390.0f);
    // A level played in the first shape, and back to the main menu.
    director->replaceScene(GameScene::scene(GameType::createChallenge()));
    director->mainLoop(1.0 / 60);
    // A static value that the level just played has measured. It is kept to compare with the band
    // of a level started in the second shape.
    const float firstTaskBand = GameScene::mTaskCardHeight;
    ASSERT_GT(firstTaskBand, 0.0f);
    director->replaceScene(GameMenu::scene());
    director->mainLoop(1.0 / 60);

    // This changes the view only. The game's own metrics stay at the first shape until relayout
    // accepts the new one, which is why the width still reads 390 below.
    engine::RenderView::getInstance()->setFrameSize(600.0f, 800.0f);
    director->setContentScaleFactor(1.0f);
    MenuManager::showMenu(MenuManager::kPracticeMenu);
    EXPECT_FALSE(GameApplication::atBareMainMenu()) << "not while the chooser is up";
    EXPECT_FALSE(GameApplication::relayout());
    EXPECT_FLOAT_EQ(GlobalUtility::screenWidth(), 390.0f) << "nothing changes under a shown menu";
    MenuManager::hideMenu();

    ASSERT_TRUE(GameApplication::relayout());
    EXPECT_FLOAT_EQ(GlobalUtility::screenWidth(), 600.0f);
    EXPECT_FLOAT_EQ(GlobalUtility::screenHeight(), 800.0f);
    // The design is 320 units wide, so its full width must fill the new screen: the factor is 600
    // / 320 = 1.875, and 320 x 1.875 = 600.
    EXPECT_FLOAT_EQ(GlobalUtility::applyDimension(320.0f), 600.0f);
    ASSERT_NE(MenuManager::backdrop(), nullptr);
    EXPECT_FLOAT_EQ(MenuManager::backdrop()->getContentSize().width, 600.0f) << "the menus are built again";
    for (std::uint32_t id = 0; id <= 4; ++id) {
        EXPECT_NE(MenuManager::menuById(id), nullptr) << "menu " << id << " rebuilt";
    }
    EXPECT_NE(MenuManager::bottomMenu(), nullptr);
    EXPECT_FALSE(GameApplication::atBareMainMenu()) << "the new main menu takes over at the next frame";
    director->mainLoop(1.0 / 60);
    auto* menu = dynamic_cast<GameMenu*>(director->getRunningScene()->getChildren().front());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuManager::sceneDelegate(), menu) << "the new main menu holds the new menus";
    MenuManager::showMenu(MenuManager::kPracticeMenu);
    EXPECT_FALSE(MenuContainer::isEmpty()) << "and shows them";

    // In a level, nothing is laid out again: the level keeps its layout until it ends. The
    // level itself is laid out for the new shape: its task band too.
    MenuManager::hideMenu();
    director->replaceScene(GameScene::scene(GameType::createChallenge()));
    director->mainLoop(1.0 / 60);
    EXPECT_LT(GameScene::mTaskCardHeight, firstTaskBand) << "the task band measured again, for 800 points";
    engine::RenderView::getInstance()->setFrameSize(390.0f, 844.0f);
    director->setContentScaleFactor(1.0f);
    // The window is back at 390 points, but a level is running, so relayout refuses and the width
    // stays at 600, the last layout accepted.
    EXPECT_FALSE(GameApplication::relayout());
    EXPECT_FLOAT_EQ(GlobalUtility::screenWidth(), 600.0f);
    director->purge();
    engine::AutoreleasePool::getInstance()->drain();
}
