// Two games, one after the other, in one process, as the tests and a host that starts again
// run them: the second one meets nothing of the first but what the player stored.

#include <gtest/gtest.h>

#include "common/SettingsManager.h"
#include "engine/core/Ref.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/BottomMenu.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuItemToggle.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
using Ids = std::vector<std::uint32_t>;

class OneProcessScenario : public ScenarioFixture {};
}  // namespace

TEST_F(OneProcessScenario, ASecondGameStartsFreshAndKeepsOnlyWhatWasStored) {
    // The first game: sound switched off, a level left paused after its first right tap, and
    // the game ended from the main menu with the back key.
    boot();
    const std::size_t liveBefore = engine::Ref::liveObjectCount();
    tapNode(mainMenu()->getBottomMenu()->getSoundMenuItem());
    ASSERT_FALSE(soundOn());
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    startPlay();
    tapRight();
    tap(engine::Point(screen.width - 10.0f, screen.height - 10.0f));
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    backKey();
    backKey();
    frame();
    ASSERT_TRUE(engine::Director::getInstance()->isEnded());
    TearDown();
    EXPECT_LT(engine::Ref::liveObjectCount(), liveBefore) << "the first game let go of what it made";

    // The second game, on another surface size.
    boot(320, 480);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    ASSERT_NE(mainMenu(), nullptr) << "the main menu runs";
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(engine::Director::getInstance()->getWinSize().width, 320.0f) << "laid out for its own surface";
    EXPECT_FALSE(soundOn()) << "the stored setting is read back";
    EXPECT_EQ(platform->musicStarts(), 0) << "so the music never starts";
    EXPECT_TRUE(host.submitted.empty());
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(levelText(), "Level 1");
    EXPECT_EQ(clockSeconds(), game()->getLevel()->getTime()) << "a fresh clock";
    EXPECT_EQ(game()->getTotalScore(), 0u);
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    EXPECT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu}) << "and it plays to a won level";
    EXPECT_EQ(host.submitted.size(), 1u);
}
