// A soak: level after level played through the real scenes in virtual time, in every way a level
// ends and every way out of it (wins, wrong taps, the clock running out, replays, practice, the
// pause dialog, going to the background and back, the back key, the main menu), after which
// every engine object made on the way is gone again. The number of levels comes from
// CARD_RECALL_SOAK_LEVELS: 100 by default, which CI runs under the sanitizers; scripts/soak runs
// 3,000 and compares the resident memory this prints after 100 levels and at the end.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cards/GameCard.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/TextureCache.h"
#include "engine/menus/Menu.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/PracticeMenu.h"
#include "support/scenario/ScenarioFixture.h"

namespace {

using Ids = std::vector<std::uint32_t>;

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// Engine objects alive apart from the pictures and frames the caches keep for the next use.
std::size_t liveObjects() {
    engine::AutoreleasePool::getInstance()->drain();
    return engine::Ref::liveObjectCount() - engine::TextureCache::getInstance()->size() -
           engine::SpriteFrameCache::getInstance()->frameCount();
}

class Soak : public ScenarioFixture {
protected:
    // One level over, however it ended.
    void played() {
        ++mLevels;
        // After 100 levels, and every 500: a leak shows as a line, a warm-up as a step.
        if (mLevels == 100 || mLevels % 500 == 0) {
            std::printf("soak: resident memory after %zu levels: %ld KiB\n", mLevels, residentKiB());
        }
    }
    bool done() const { return mLevels >= mTarget || HasFatalFailure() || HasNonfatalFailure(); }

    void toMainMenuThroughPause() {
        tap(pauseButton());
        ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
        tapEntry(0);  // "main.menu"
        frame();
        ASSERT_NE(mainMenu(), nullptr);
    }
    engine::Point pauseButton() const { return engine::Point(screen.width - 10.0f, screen.height - 10.0f); }
    void startChallenge() {
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
        ASSERT_NE(game(), nullptr);
    }
    void waitOutTheEnd() { advance(GameScene::kEndOfLevelWait + 0.1, 1.0 / 20.0); }

    // Three levels won, the fourth lost by a wrong tap, out through the game-over dialog.
    void winsThenAWrongTap() {
        startChallenge();
        for (int level = 0; level < 3 && !done(); ++level) {
            startPlay();
            playRight();
            waitOutTheEnd();
            ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu});
            played();
            tapEntry(1);  // "next.level"
        }
        startPlay();
        tapWrong();
        waitOutTheEnd();
        ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
        played();
        tapEntry(0);  // "main.menu"
        frame();
    }

    // The clock runs out in the preview; replayed, won, and left by the back key.
    void timeOutThenReplay() {
        startChallenge();
        advance(static_cast<double>(game()->getLevel()->getTime()) + 0.5, 1.0 / 10.0);
        ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
        played();
        tapEntry(1);  // "replay.level"
        startPlay();
        playRight();
        waitOutTheEnd();
        ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu});
        played();
        backKey();  // from the dialog: the main menu
        frame();
    }

    // Paused, continued, sent to the background and back, won; the back key leaves the next.
    void pauseAndBackground() {
        startChallenge();
        startPlay();
        tap(pauseButton());
        ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
        advance(2.0, 1.0 / 10.0);
        tapEntry(1);  // "continue"
        minimise();
        advance(5.0, 0.25);
        restore();
        ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
        tapEntry(1);
        playRight();
        waitOutTheEnd();
        played();
        tapEntry(1);  // "next.level"
        startPlay();
        played();  // left half-played
        backKey();
        frame();
        if (game() != nullptr) {  // the back key went to a dialog first
            toMainMenuThroughPause();
        }
    }

    // Practice: easy won, hard lost over the finished game, normal left through the pause dialog.
    void practice() {
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
        ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu});
        tapEntry(0);  // "practice.easy"
        startPlay();
        playRight();
        waitOutTheEnd();
        ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu});
        played();
        tapEntry(2);  // "practice.hard"
        startPlay();
        tapWrong();
        waitOutTheEnd();
        ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu});
        played();
        tapEntry(1);  // "practice.normal"
        advance(0.5, 1.0 / 10.0);
        played();  // left in the preview
        toMainMenuThroughPause();
    }

    std::size_t mTarget = 100;
    std::size_t mLevels = 0;
};

}  // namespace

TEST_F(Soak, LevelAfterLevelLeavesNoObjectBehind) {
    if (const char* levels = std::getenv("CARD_RECALL_SOAK_LEVELS")) {
        mTarget = static_cast<std::size_t>(std::strtoul(levels, nullptr, 10));
    }
    // A small screen: the same scenes at a quarter of the drawing.
    boot(240, 400);
    advance(1.0, 1.0 / 10.0);
    std::size_t before = 0;

    for (int round = 0; !done(); ++round) {
        switch (round % 4) {
            case 0:
                winsThenAWrongTap();
                break;
            case 1:
                timeOutThenReplay();
                break;
            case 2:
                pauseAndBackground();
                break;
            default:
                practice();
                break;
        }
        ASSERT_NE(mainMenu(), nullptr) << "round " << round << " ends at the main menu";
        ASSERT_TRUE(MenuContainer::isEmpty()) << "round " << round;
        if (round == 0) {
            // The first game makes the services that live as long as the process (the pair
            // result and its list); what is alive from here on must stay as it is.
            before = liveObjects();
        }
    }
    advance(1.0, 1.0 / 10.0);
    EXPECT_EQ(liveObjects(), before) << "after " << mLevels << " levels, back at the main menu";
    std::printf("soak: resident memory after %zu levels: %ld KiB\n", mLevels, residentKiB());
}
