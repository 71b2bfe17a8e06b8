/*
 * Checks the five dialogs that MenuManager hands out by id: their captions, entries, layout, score
 * lines and what their entries do. Layout is measured on a 480-wide screen, where one design unit
 * is 1.5 points. Score tests first make a game scene known through MenuManager::initialize, then
 * show a dialog and read its labels, because the texts are brought up to date on showing. The last
 * test runs the entries over a scene that is not a game, where they may only sound and hide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "menus/GameOverMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/NextLevelMenu.h"
#include "menus/PracticeMenu.h"

namespace {
class DialogsTest : public MenuFixture {
protected:
    // The panel: the dialog's picture at z-order 0.
    static engine::Sprite* panel(MenuScene* dialog) {
        // The z-order tells the panel from other sprites in the dialog, and the first match wins.
        // Null means that there is none, so callers assert on it or rely on the dialog having one.
        for (engine::Node* child : dialog->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite != nullptr && child->getZOrder() == 0) {
                return sprite;
            }
        }
        return nullptr;
    }
    static engine::Label* label(MenuScene* dialog, const std::string& text) {
        for (engine::Node* child : dialog->getChildren()) {
            // The text must match in full, so a score label is found only by its finished text,
            // number included.
            if (auto* found = dynamic_cast<engine::Label*>(child); found != nullptr && found->getString() == text) {
                return found;
            }
        }
        return nullptr;
    }
    // Takes the position as the node's left edge and adds half the width. A missing node gives -1,
    // which lies off the screen and so fails a comparison with a real centre.
    static float centreX(const engine::Node* node) {
        return node != nullptr ? node->getPosition().x + node->getContentSize().width * 0.5f : -1.0f;
    }
    // 20 design units on the 480-wide screen.
    static constexpr float kSpacing = 30.0f;
};

struct DialogCase {
    std::uint32_t id;
    const char* caption;
    std::vector<std::string> entries;
};

// The ids are the ones that MenuManager::menuById takes, and the entries stand in the order of
// their tags, so the second text of a row belongs to tag 1.
const DialogCase kDialogs[] = {
    {0, "Paused", {"Main menu", "Continue"}},
    {1, "Level complete!", {"Main menu", "Next level"}},
    {2, "You did it!", {"Main menu", "Play again"}},
    {3, "Game over", {"Main menu", "Try again"}},
    {4, "Pick a difficulty", {"Easy", "Normal", "Hard"}},
};
}  // namespace

TEST_F(DialogsTest, EachDialogHasItsCaptionOnTopOfThePanelAndItsEntriesInOrder) {
    for (const DialogCase& want : kDialogs) {
        SCOPED_TRACE(want.caption);
        MenuScene* dialog = MenuManager::menuById(want.id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(entryTexts(dialog->getMenu()), want.entries);
        for (std::size_t i = 0; i < want.entries.size(); ++i) {
            // The tags are what a tap on an entry is told apart by, so they have to follow the
            // order on the screen.
            EXPECT_EQ(dialog->getMenu()->getChildren()[i]->getTag(), static_cast<int>(i)) << "entry ids count from 0";
        }
        engine::Label* caption = label(dialog, want.caption);
        engine::Sprite* back = panel(dialog);
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(caption->getZOrder(), 1);
        EXPECT_EQ(caption->getColor(), (engine::ColorRGB{255, 150, 0}));
        EXPECT_NEAR(centreX(caption), centreX(back), 0.01f) << "centred on the panel";
        // Both sides are top edges: position plus height. The caption's must be 30 points under
        // the panel's.
        EXPECT_NEAR(caption->getPosition().y + caption->getContentSize().height,
                    back->getPosition().y + back->getContentSize().height - kSpacing, 0.01f)
            << "its top one spacing below the panel's top edge";
    }
}

// 153.6 is four fifths of 192. At 1.5 points to the unit the panels are 230.4 and 288 points high,
// and since both start at the same position the whole difference shows at the top.
TEST_F(DialogsTest, ThePausePanelIsAFifthLowerWithTheSameLowerEdge) {
    engine::Sprite* pause = panel(MenuManager::menuById(0));
    engine::Sprite* other = panel(MenuManager::menuById(1));
    EXPECT_NEAR(pause->getContentSize().width, 256 * 1.5f, 0.01f);
    EXPECT_NEAR(pause->getContentSize().height, 153.6f * 1.5f, 0.01f);
    EXPECT_NEAR(other->getContentSize().height, 192 * 1.5f, 0.01f);
    EXPECT_EQ(pause->getPosition(), other->getPosition());
}

TEST_F(DialogsTest, TheChoosersColumnSitsOneSpacingHigherAndItsCloseButtonOnThePanelsCorner) {
    auto* chooser = static_cast<PracticeMenu*>(MenuManager::menuById(4));
    // The pause dialog serves as the measure for the usual height of the column.
    EXPECT_NEAR(chooser->getMenu()->getPosition().y - MenuManager::menuById(0)->getMenu()->getPosition().y, kSpacing,
                0.01f);
    engine::Sprite* back = panel(chooser);
    engine::Menu* close = chooser->getCloseMenu();
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(close->getChildrenCount(), 1u);
    const engine::Rect button = worldRect(close->getChildren().front());
    EXPECT_NEAR(button.size.width, 45.0f, 0.01f) << "30 design units";
    EXPECT_NEAR(button.size.height, 45.0f, 0.01f);
    // The middle of the button, not its edge, lies on the panel's upper right corner, so half of
    // it sticks out on either side.
    EXPECT_NEAR(button.origin.x + button.size.width * 0.5f, back->getPosition().x + back->getContentSize().width,
                0.01f);
    EXPECT_NEAR(button.origin.y + button.size.height * 0.5f, back->getPosition().y + back->getContentSize().height,
                0.01f);
}

TEST_F(DialogsTest, LevelEndDialogsShowTheScenesScoresCentredEachTimeTheyAreShown) {
    GameScene* scene = runGameScene();
    // Makes this scene the one whose scores the dialogs read when they are shown.
    MenuManager::initialize(scene);
    scene->setLevelScore(1230);
    scene->setTotalScore(4560);
    for (std::uint32_t id : {1u, 2u}) {
        auto* dialog = static_cast<NextLevelMenu*>(MenuManager::menuById(id));
        MenuManager::showMenu(id);
        engine::Label* level = dialog->getLevelScoreLabel();
        engine::Label* total = dialog->getTotalScoreLabel();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(level->getString(), "Level score: 1230");
        EXPECT_EQ(total->getString(), "Total score: 4560");
        EXPECT_EQ(level->getColor(), (engine::ColorRGB{200, 200, 7}));
        EXPECT_NEAR(centreX(level), centreX(panel(dialog)), 0.01f);
        EXPECT_NEAR(centreX(total), centreX(panel(dialog)), 0.01f);
        EXPECT_NEAR(level->getPosition().y - total->getPosition().y, kSpacing, 0.01f);
        // Hidden again so that the next dialog is shown with none other open.
        MenuManager::hideMenu();
    }
    // The score changes while the dialog is hidden. Showing it again must write the new total into
    // the label, so a text filled in only once would fail with 4560.
    scene->setTotalScore(7);
    MenuManager::showMenu(1);
    EXPECT_EQ(static_cast<NextLevelMenu*>(MenuManager::menuById(1))->getTotalScoreLabel()->getString(),
              "Total score: 7");
}

// The layout is checked before any game scene exists, and the text only after one has been set.
// The label fetched at the start is read again at the end, so showing the dialog must change that
// label and not put a new one in its place.
TEST_F(DialogsTest, GameOverShowsOnlyTheTotalTwoSpacingsBelowTheCaption) {
    auto* dialog = static_cast<GameOverMenu*>(MenuManager::menuById(3));
    EXPECT_EQ(dialog->getLevelScoreLabel(), nullptr);
    engine::Label* total = dialog->getTotalScoreLabel();
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->getColor(), (engine::ColorRGB{220, 200, 7}));
    EXPECT_NEAR(label(dialog, "Game over")->getPosition().y - total->getPosition().y, 2 * kSpacing, 0.01f);
    // Looks for the pattern itself, in case a level score label was added but never filled in.
    EXPECT_EQ(label(dialog, "Level score: %s"), nullptr) << "no level score line at all";

    GameScene* scene = runGameScene();
    MenuManager::initialize(scene);
    scene->setLevelScore(50);
    scene->setTotalScore(12345678);
    MenuManager::showMenu(3);
    EXPECT_EQ(total->getString(), "Total score: 12345678") << "no decimals, no grouping";
}

// Entry 0 leads to the main menu and entry 1 carries on or starts again. With no game to act on,
// entry 0 leaves the dialog open, entry 1 closes it, and the running scene stays the same.
TEST_F(DialogsTest, OverASceneThatIsNoGameTheActionsOnlySoundAndHide) {
    CountingDelegate* scene = runDelegate();
    struct Action {
        std::uint32_t id;
        int entry;
        bool hides;
    };
    for (const Action& action : {Action{0, 0, false}, Action{0, 1, true}, Action{1, 0, false}, Action{1, 1, true},
                                 Action{2, 1, true}, Action{3, 0, false}, Action{3, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "menu " << action.id << " entry " << action.entry);
        // An entry that does not hide leaves its dialog open, so the container is emptied before
        // the next case. Otherwise the check for an empty container would see the earlier dialog.
        MenuContainer::reset();
        MenuManager::showMenu(action.id);
        advance(0.1);
        // The count runs on through the whole loop, so each case compares with its own starting
        // value.
        const int presses = timesPlayed("mfx/pressbutton.mp3");
        tapNode(MenuManager::menuById(action.id)->getMenu()->getChildByTag(action.entry));
        EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), presses + 1);
        EXPECT_EQ(MenuContainer::isEmpty(), action.hides);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildren().front(), scene)
            << "no scene to leave";
    }
    EXPECT_GT(scene->activations, 0);
}
