// A new player's first levels: the hint line that tells them what to do until they have won a
// level (and never again, not even after a restart), and the how-to-play panel of the main menu.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cards/GameCard.h"
#include "cards/TiledSpriteButton.h"
#include "common/SettingsManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/services/UserDefault.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/HowToPlayMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
using Ids = std::vector<std::uint32_t>;
// The tests compare the hint as a whole string, so a new wording of the game's English text has to
// be repeated here.
const std::string kMemorise = "Memorise the row, then tap anywhere";
const std::string kOrder = "Now tap the cards in the row's order";

// Helpers for the hint tests and, through HowToPlay, for the panel's test: one opens an entry of
// the main menu, the others read the hint and check where it lies.
class FirstRunScenario : public ScenarioFixture {
protected:
    void startFrom(unsigned entry) {
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(static_cast<int>(entry)));
    }
    // The hint line's text, or "" when none shows.
    std::string hint() const {
        // No game, no label and a hidden label all give the same empty text, so an empty hint
        // alone does not prove that a level is running.
        const engine::Label* label = game() != nullptr ? game()->getHintLabel() : nullptr;
        return label != nullptr && label->isVisible() ? label->getString() : "";
    }
    // The hint lies between the top bar and the grid, inside the screen, overlapping neither.
    void expectHintClearOfTheBoard() {
        // Neither the game nor the label is tested for null, so call this only while a hint shows.
        const engine::Label* label = game()->getHintLabel();
        const engine::Rect line = label->boundingBox();
        EXPECT_GE(line.getMinX(), 0.0f);
        EXPECT_LE(line.getMaxX(), screen.width);
        EXPECT_LE(line.getMaxY(), game()->getPauseButton()->getPosition().y) << "under the top bar";
        // The y axis points up, so the hint's lower edge must not lie below the top edge of any
        // card. All cards are checked, so their order in the array does not matter.
        for (engine::Ref* object : *game()->getLevel()->getCards()) {
            EXPECT_GE(line.getMinY(), static_cast<GameCard*>(object)->rect().getMaxY()) << "above the grid";
        }
    }
};

}  // namespace

TEST_F(FirstRunScenario, HintsTellWhatToDoUntilALevelIsWon) {
    boot();
    EXPECT_TRUE(SettingsManager::prefsById(SettingsManager::kHintsSetting)) << "on at the first launch";
    startFrom(GameMenu::kChallengeEntry);
    EXPECT_EQ(hint(), kMemorise) << "while the row is shown";
    expectHintClearOfTheBoard();

    startPlay();
    EXPECT_EQ(hint(), kOrder) << "after the first touch";
    expectHintClearOfTheBoard();
    tapWrong();
    // Read before the wait, so the hint has to go with the wrong tap itself and not with the
    // dialog that follows.
    EXPECT_EQ(hint(), "") << "a lost level tells no more what to do";
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
    tapEntry(1);  // "replay.level": not won yet, so the hints come again
    EXPECT_EQ(hint(), kMemorise);

    startPlay();
    playRight();
    EXPECT_EQ(hint(), "") << "the winning tap takes the hint away";
    EXPECT_FALSE(SettingsManager::prefsById(SettingsManager::kHintsSetting));
    // A second UserDefault built on the same file shows what was stored, not what the running
    // instance holds in memory. The empty default keeps a key that was never written from passing
    // as "false".
    EXPECT_EQ(engine::UserDefault(engine::UserDefault::getInstance()->getFilePath()).getStringForKey("hints", ""),
              "false")
        << "written down at once";
    advance(GameScene::kEndOfLevelWait + 0.1);
    tapEntry(1);  // "next.level"
    EXPECT_EQ(levelText(), "Level 2");
    EXPECT_EQ(hint(), "");
    startPlay();
    EXPECT_EQ(hint(), "") << "never during later play";
}

// Practice and challenge share one hints setting: the win on easy ends the hints for the normal
// game started from the chooser right after.
TEST_F(FirstRunScenario, PracticeHintsTooAndAWinThereEndsThem) {
    boot();
    startFrom(GameMenu::kPracticeEntry);
    tapEntry(0);  // "practice.easy"
    frame();
    EXPECT_EQ(hint(), kMemorise);
    startPlay();
    EXPECT_EQ(hint(), kOrder);
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu});
    tapEntry(1);  // "practice.normal"
    EXPECT_EQ(hint(), "") << "a won practice level counts too";
}

TEST_F(FirstRunScenario, OnASmallScreenTheHintLineCoversNoPracticeBoard) {
    boot(320, 480);
    startFrom(GameMenu::kPracticeEntry);
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        SCOPED_TRACE(difficulty);
        tapEntry(difficulty);
        frame();
        ASSERT_EQ(hint(), kMemorise) << "no level won yet";
        expectHintClearOfTheBoard();
        startPlay();
        // Each round has to be lost: a win would switch the hints off, and the next difficulty
        // would then fail the check for kMemorise.
        tapWrong();
        advance(GameScene::kEndOfLevelWait + 0.1);
        ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu});
    }
}

TEST_F(FirstRunScenario, AfterAWinARestartShowsNoHints) {
    // The first run: level 1 won, then the game goes down; the next starts in the same process.
    boot();
    startFrom(GameMenu::kChallengeEntry);
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu});
    // Called by hand to end the first game; the framework calls it once more after the test, for
    // the second one. The win has to be stored by now, as the second game knows of it only from
    // the settings.
    TearDown();

    boot();
    startFrom(GameMenu::kChallengeEntry);
    // Level 1 again, where a new player would get the hint, so it is the stored setting that keeps
    // it away.
    EXPECT_EQ(levelText(), "Level 1");
    EXPECT_EQ(hint(), "");
    startPlay();
    EXPECT_EQ(hint(), "");
}

// The parameter is the surface's width and height; the test runs once for each pair listed at the
// end.
class HowToPlay : public FirstRunScenario, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HowToPlay, OpensFromTheMainMenuFitsItsPanelAndEveryWayOutClosesIt) {
    boot(GetParam().first, GetParam().second);
    startFrom(GameMenu::kHowToPlayEntry);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kHowToPlayMenu});
    auto* panel = dynamic_cast<HowToPlayMenu*>(shownMenu());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(mainMenu()->getMenu()->isEnabled()) << "the entries underneath take no touches";
    // Five lines, in the panel, one under the other.
    ASSERT_EQ(panel->getLines().size(), 5u);
    EXPECT_EQ(panel->getLines().front()->getString(), "Memorise the row of cards at the bottom.");
    const engine::Rect inside(panel->getBackground()->getPosition(), panel->getBackground()->getContentSize());
    // Holds the lowest edge so far: the panel's top at first, then the bottom of each line passed.
    // If a line spans y 600 to 620, the next may reach up to 600 at most, so getLines() must run
    // from top to bottom.
    float above = inside.getMaxY();
    for (const engine::Label* line : panel->getLines()) {
        const engine::Rect box = line->boundingBox();
        EXPECT_TRUE(inside.containsPoint(box.origin) && inside.containsPoint({box.getMaxX(), box.getMaxY()}))
            << '"' << line->getString() << "\" leaves the panel";
        EXPECT_LE(box.getMaxY(), above) << '"' << line->getString() << "\" overlaps what is above it";
        above = box.getMinY();
    }

    tapNode(panel->getCloseMenu()->getChildren().front());
    EXPECT_TRUE(MenuContainer::isEmpty()) << "the close button";
    EXPECT_TRUE(mainMenu()->getMenu()->isEnabled());
    startFrom(GameMenu::kHowToPlayEntry);
    backKey();
    EXPECT_TRUE(MenuContainer::isEmpty()) << "the back key";
    startFrom(GameMenu::kHowToPlayEntry);
    escape();
    EXPECT_TRUE(MenuContainer::isEmpty()) << "Escape";
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    // On the main menu itself a second Escape quits, so the press that closed the panel must not
    // count as the first.
    EXPECT_FALSE(mainMenu()->isQuitAsked()) << "closing the panel is no first press of a quit";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HowToPlay, testing::Values(std::pair{480, 800}, std::pair{320, 480}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& size) {
                             // Test names may hold only letters, digits and underscores, hence the
                             // x: the pair 480, 800 gives "480x800".
                             return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });
