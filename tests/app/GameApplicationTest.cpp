#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "app/GlobalUtility.h"
#include "engine/Director.h"
#include "engine/Scene.h"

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
