// Escape, the key a desktop player reaches for: it pauses a level and continues it, leaves the
// other dialogs as the back key does, and asks before it quits from the main menu. The back key
// and the window's close button keep their own ways.

#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/sdl/SdlTesting.h"
#include "engine/graphics/Label.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "game/GameScene.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
using Ids = std::vector<std::uint32_t>;
using engine::Director;

// Presses Escape in the states a player can be in and checks whether the level pauses, goes on,
// gives way to the main menu or the game ends. The tests start from the main menu through
// startFrom, and quitLineShown tells whether the question about quitting is on screen. Inside a
// level the key switches the pause dialog on and off, while at the main menu the outcome depends
// on how long ago the last press was. The final two tests cover the back key and the window's
// close button, which end the game without that question.
class EscapeScenario : public ScenarioFixture {
protected:
    // Takes the entry's tag and works only while the main menu is shown. It does not check for a
    // game afterwards, because the practice entry opens a chooser over the main menu instead of
    // starting one.
    void startFrom(unsigned entry) {
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(static_cast<int>(entry)));
    }
    // A line that was never made, one that is hidden and the lack of a main menu all count as not
    // shown.
    bool quitLineShown() const {
        const engine::Label* line = mainMenu() != nullptr ? mainMenu()->getQuitLine() : nullptr;
        return line != nullptr && line->isVisible();
    }
};
}  // namespace

TEST_F(EscapeScenario, InALevelItPausesAndInThePauseDialogItContinues) {
    boot();
    startFrom(GameMenu::kChallengeEntry);
    const unsigned seconds = clockSeconds();
    escape();
    EXPECT_EQ(menuStack(), Ids{MenuManager::kPauseMenu}) << "in the preview";
    advance(2.0);
    EXPECT_EQ(clockSeconds(), seconds);
    escape();
    EXPECT_TRUE(MenuContainer::isEmpty());
    ASSERT_NE(game(), nullptr) << "still in the level";
    EXPECT_TRUE(game()->getActive());
    EXPECT_EQ(game()->getGameStatus(), StatusPreview);

    startPlay();
    escape();
    EXPECT_EQ(menuStack(), Ids{MenuManager::kPauseMenu}) << "in play";
    escape();
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(game()->getGameStatus(), StatusPlaying);
    // Winning after two pauses shows that the level went on from where it was, with its finds and
    // its end still working.
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    EXPECT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu}) << "the run was not thrown away";
}

TEST_F(EscapeScenario, UnderTheOtherDialogsItIsTheBackKey) {
    struct Case {
        const char* where;
        std::function<void()> reach;
        bool toMainMenu;  // otherwise the dialog closes over the main menu
    };
    // The cases share one boot and run in this order. Each begins with startFrom, so the one
    // before it has to end at the main menu with no dialog open.
    const Case cases[] = {
        {"game over",
         [this] {
             startFrom(GameMenu::kChallengeEntry);
             startPlay();
             tapWrong();
             advance(GameScene::kEndOfLevelWait + 0.1);
         },
         true},
        {"level complete",
         [this] {
             startFrom(GameMenu::kChallengeEntry);
             startPlay();
             playRight();
             advance(GameScene::kEndOfLevelWait + 0.1);
         },
         true},
        {"the chooser after a practice game",
         [this] {
             // A lost practice game comes back to the chooser instead of the game-over dialog, so
             // this chooser stands over a game and Escape must leave that game.
             startFrom(GameMenu::kPracticeEntry);
             tapEntry(0);
             frame();
             startPlay();
             tapWrong();
             advance(GameScene::kEndOfLevelWait + 0.1);
         },
         true},
        {"the chooser over the main menu", [this] { startFrom(GameMenu::kPracticeEntry); }, false},
    };
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        c.reach();
        // Proves that the case reached its dialog, since with none open the press would act on the
        // level or the main menu.
        ASSERT_EQ(menuStack().size(), 1u);
        escape();
        frame();
        ASSERT_NE(mainMenu(), nullptr) << (c.toMainMenu ? "back to the main menu" : "the main menu stays");
        EXPECT_TRUE(MenuContainer::isEmpty());
        EXPECT_FALSE(quitLineShown()) << "and asks nothing yet";
        EXPECT_FALSE(Director::getInstance()->isEnded());
    }
}

TEST_F(EscapeScenario, AtTheMainMenuItAsksFirstAndASecondPressSoonQuits) {
    boot();
    escape();
    EXPECT_TRUE(quitLineShown());
    EXPECT_EQ(mainMenu()->getQuitLine()->getString(), "Press Esc again to quit");
    EXPECT_FALSE(Director::getInstance()->isEnded()) << "one press never quits";
    // Runs 0.1 s past the time allowed, so the question has lapsed and the next press counts as a
    // first one.
    advance(GameMenu::kQuitSeconds + 0.1);
    EXPECT_FALSE(quitLineShown()) << "the question goes after two seconds";
    escape();
    EXPECT_FALSE(Director::getInstance()->isEnded()) << "a press after that asks again";
    EXPECT_TRUE(quitLineShown());
    // Stops 0.2 s short of the limit: with two seconds allowed, the next press comes after 1.8 s
    // and still answers the question.
    advance(GameMenu::kQuitSeconds - 0.2);
    escape();
    EXPECT_TRUE(Director::getInstance()->isEnded()) << "the second press within two seconds quits";
}

TEST_F(EscapeScenario, AMenuOpenedInBetweenForgetsTheQuestion) {
    boot();
    escape();
    ASSERT_TRUE(quitLineShown());
    // No time is advanced in this test, so the question could not have lapsed by itself. Opening
    // the chooser has to clear it, or the last press below would quit.
    startFrom(GameMenu::kPracticeEntry);
    EXPECT_FALSE(quitLineShown());
    escape();  // closes the chooser
    EXPECT_TRUE(MenuContainer::isEmpty());
    escape();
    EXPECT_FALSE(Director::getInstance()->isEnded()) << "this is a first press again";
    EXPECT_TRUE(quitLineShown());
}

TEST_F(EscapeScenario, TheBackKeyAndTheCloseButtonKeepTheirWays) {
    boot();
    startFrom(GameMenu::kChallengeEntry);
    // Unlike Escape, the back key does not stop at the pause dialog: one press gives up the level.
    backKey();
    frame();
    ASSERT_NE(mainMenu(), nullptr) << "the back key in a level: the main menu";
    backKey();
    EXPECT_TRUE(Director::getInstance()->isEnded()) << "the back key at the main menu quits at once";
}

TEST_F(EscapeScenario, TheWindowsCloseButtonQuitsAtOnce) {
    boot();
    // Closing the only window makes SDL report the window's close and then a quit, so both are
    // queued before the single frame that handles them.
    engine::backend::sdltesting::pushWindowChange(engine::backend::sdltesting::WindowChange::Close);
    engine::backend::sdltesting::pushQuit();
    frame();
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_FALSE(quitLineShown());
}
