#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "common/GlobalUtility.h"
#include "common/ResourceContainer.h"
#include "common/ResourceItem.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HostBridge.h"
#include "engine/services/Platform.h"
#include "levels/Stage.h"
#include "support/engine/FakePlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using engine::Director;
using engine::backend::Event;

TEST(GameApplication, LaunchSetsUpTheDirectorAndTheServicesAndRunsAFirstScene) {
    GameApplication app;
    Director* director = Director::getInstance();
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
    EXPECT_GE(director->getRunningScene()->getChildrenCount(), 1u) << "every scene holds a layer";
    director->purge();
}

TEST(GameApplication, BackgroundStopsTheClockAndForegroundStartsItAgain) {
    GameApplication app;
    app.run();
    Director* director = Director::getInstance();
    director->queueEvent(Event{Event::Type::EnterBackground});
    director->mainLoop(1.0 / 60);
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    director->queueEvent(Event{Event::Type::EnterForeground});
    director->mainLoop(1.0 / 60);
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    director->purge();
}

TEST(GameApplication, TheBackKeyOnTheFirstScreenEndsTheApplication) {
    GameApplication app;
    app.run();
    Director* director = Director::getInstance();
    director->queueEvent(Event{Event::Type::BackKey});
    director->mainLoop(1.0 / 60);
    director->mainLoop(1.0 / 60);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr) << "the running scene was cleaned up";
}

namespace {
void launchWithMusic(FakePlatform& platform, GameApplication& app) {
    engine::setCurrentPlatform(&platform);
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    app.run();
    SoundManager::updateBackgroundMusic();  // as the menus' sound strip does
    ASSERT_TRUE(platform.isMusicPlaying());
}

void background(bool out) {
    Director* director = Director::getInstance();
    director->queueEvent(Event{out ? Event::Type::EnterBackground : Event::Type::EnterForeground});
    director->mainLoop(1.0 / 60);
}
}  // namespace

TEST(GameApplication, TheMusicPausesInTheBackgroundAndResumesWhereItWas) {
    FakePlatform platform;
    GameApplication app;
    launchWithMusic(platform, app);
    background(true);
    EXPECT_FALSE(platform.isMusicPlaying());
    background(false);
    EXPECT_TRUE(platform.isMusicPlaying());
    EXPECT_EQ(platform.musicStarts(), 1) << "resumed, not started again";
    Director::getInstance()->purge();
}

TEST(GameApplication, WithSoundSwitchedOffTheMusicStaysSilentAfterTheBackground) {
    FakePlatform platform;
    GameApplication app;
    launchWithMusic(platform, app);
    background(true);
    SettingsManager::setPrefsById(0, false);
    background(false);
    EXPECT_FALSE(platform.isMusicPlaying());
    Director::getInstance()->purge();
}

TEST(GameApplication, ServicesStartInTheirOrderEachSeeingTheOnesBefore) {
    // The screen metrics ask the host for the banner height while they start: look around then.
    bool settingsBefore = false;
    bool soundAfter = false;
    bool resourcesAfter = false;
    bool stageAfter = false;
    engine::HostBridge::registerStaticMethod("com/tallowbay/utils/AdsUtility", "getAdsHeight", "()F", [&] {
        settingsBefore = SettingsManager::mSettingsManager != nullptr;
        soundAfter = SoundManager::mSounds == nullptr;
        resourcesAfter = ResourceContainer::mResources == nullptr;
        stageAfter = Stage::mChallengeItems == nullptr;
        return engine::HostBridge::HostValue(0.0f);
    });
    GameApplication app;
    app.run();
    EXPECT_TRUE(settingsBefore) << "settings come first";
    EXPECT_TRUE(soundAfter) << "sound comes after the screen metrics";
    EXPECT_TRUE(resourcesAfter) << "the image catalogue comes after the screen metrics";
    EXPECT_TRUE(stageAfter) << "the stage catalogue comes last";
    engine::HostBridge::clearStaticMethods();
    Director::getInstance()->purge();
}
