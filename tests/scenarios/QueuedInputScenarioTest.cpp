// Input that piles up before a frame handles it (a slow first frame, a double click): the main
// menu acts on the first of it and ignores the rest once it has started a game, so the game it
// started is the one that plays, completes and ends.

#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlTesting.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "game/GameScene.h"
#include "game/ResultListener.h"
#include "menus/GameMenu.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace {

namespace sdl = engine::backend::sdltesting;

class QueuedInputScenario : public ScenarioFixture {
protected:
    // A click on the main menu's entry, queued for the next frame.
    void queueClick(unsigned entry) {
        const engine::Node* item = mainMenu()->getMenu()->getChildByTag(static_cast<int>(entry));
        ASSERT_NE(item, nullptr);
        const engine::Size& size = item->getContentSize();
        const engine::Point at = item->convertToWorldSpace(engine::Point(size.width * 0.5f, size.height * 0.5f));
        press(at);
        release(at);
    }
};

TEST_F(QueuedInputScenario, TwoChallengeClicksInOneFrameStartOneGameThatCompletesAndEnds) {
    boot();
    ASSERT_NO_FATAL_FAILURE(queueClick(GameMenu::kChallengeEntry));
    ASSERT_NO_FATAL_FAILURE(queueClick(GameMenu::kChallengeEntry));
    frame();
    frame();
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(ResultListener::boundScene(), game()) << "the running level hears its own taps";

    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.5);
    EXPECT_EQ(menuStack(), std::vector<std::uint32_t>{MenuManager::kNextLevelMenu}) << "the level completes";

    tapEntry(1);
    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.5);
    EXPECT_EQ(menuStack(), std::vector<std::uint32_t>{MenuManager::kGameOverMenu}) << "a wrong tap ends it";
}

TEST_F(QueuedInputScenario, ChallengeThenPracticeInOneFramePutsNoChooserOverTheLevel) {
    boot();
    ASSERT_NO_FATAL_FAILURE(queueClick(GameMenu::kChallengeEntry));
    ASSERT_NO_FATAL_FAILURE(queueClick(GameMenu::kPracticeEntry));
    frame();
    frame();
    ASSERT_NE(game(), nullptr);
    EXPECT_TRUE(menuStack().empty()) << "no chooser over the level";
    EXPECT_EQ(shownMenu(), nullptr);
    startPlay();
    const unsigned before = clockSeconds();
    advance(3.0);
    EXPECT_EQ(clockSeconds(), before - 3) << "the level runs, its clock with it";
}

TEST_F(QueuedInputScenario, ChallengeThenEscapeTwiceInOneFrameStartsTheGameAndQuitsNothing) {
    boot();
    ASSERT_NO_FATAL_FAILURE(queueClick(GameMenu::kChallengeEntry));
    // Two Escapes quit the main menu; behind a click that left it, they are nobody's.
    sdl::pushKeyDown(sdl::Key::Escape);
    sdl::pushKeyDown(sdl::Key::Escape);
    frame();
    frame();
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    EXPECT_NE(game(), nullptr);
}

}  // namespace
