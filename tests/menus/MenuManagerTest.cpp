/*
 * Checks how the menu manager shows and hides its shared menus on a scene's overlay node. Showing
 * pushes the menu's id on a stack, puts the backdrop and the menu into the overlay and switches
 * the scene off. Hiding pops the id, switches the scene on and then either shows the menu below
 * again or clears the overlay. Menus, backdrop and stack are reached through static calls and
 * outlive a single scene, so a scene has to take them over first, which runDelegate does.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "cards/Rectangle.h"
#include "common/SettingsManager.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "menus/BottomSceneMenu.h"
#include "menus/GameCompleteMenu.h"
#include "menus/GameOverMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuItemToggle.h"
#include "menus/MenuManager.h"
#include "menus/NextLevelMenu.h"
#include "menus/PlayMenu.h"
#include "menus/PracticeMenu.h"

namespace {
// Shortens the two questions asked most below: where the backdrop hangs, and which ids are on the
// stack, bottom first.
class MenuManagerTest : public MenuFixture {
protected:
    static engine::Node* backdropParent() { return MenuManager::backdrop()->getParent(); }
    static std::vector<std::uint32_t> stack() { return MenuContainer::all(); }
};
}  // namespace

// Needs no fixture, because the stack is reached through static calls alone. It is empty again at
// the end, so nothing is left over for later tests.
TEST(MenuContainer, IsAStackOfIdsWhoseEmptyPopAnswersNoMenu) {
    MenuContainer::push(4);
    // Id 0 is a real menu, so popping it must answer 0, and an empty stack needs kNoMenu as a
    // separate answer.
    MenuContainer::push(0);
    EXPECT_EQ(MenuContainer::all(), (std::vector<std::uint32_t>{4, 0})) << "bottom of the stack first";
    EXPECT_EQ(MenuContainer::pop(), 0u);
    EXPECT_FALSE(MenuContainer::isEmpty());
    MenuContainer::reset();
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(MenuContainer::pop(), MenuContainer::kNoMenu);
    EXPECT_TRUE(MenuContainer::isEmpty());
}

TEST_F(MenuManagerTest, BuildsTheFiveMenusTheBackdropAndItsSoundStripOnce) {
    EXPECT_NE(dynamic_cast<PlayMenu*>(MenuManager::menuById(0)), nullptr);
    EXPECT_NE(dynamic_cast<NextLevelMenu*>(MenuManager::menuById(1)), nullptr);
    EXPECT_NE(dynamic_cast<GameCompleteMenu*>(MenuManager::menuById(2)), nullptr);
    EXPECT_NE(dynamic_cast<GameOverMenu*>(MenuManager::menuById(3)), nullptr);
    EXPECT_NE(dynamic_cast<PracticeMenu*>(MenuManager::menuById(4)), nullptr);
    // A dynamic_cast also succeeds for a derived class, so the positive checks alone would not
    // tell related menu classes apart. These two lines rule out the neighbouring kind.
    EXPECT_EQ(dynamic_cast<GameCompleteMenu*>(MenuManager::menuById(1)), nullptr) << "id 1 is the plain level-complete";
    EXPECT_EQ(dynamic_cast<GameOverMenu*>(MenuManager::menuById(2)), nullptr);

    Rectangle* backdrop = MenuManager::backdrop();
    ASSERT_NE(backdrop, nullptr);
    // The rectangle covers the whole 480 x 800 window, in black at half opacity.
    EXPECT_EQ(backdrop->getRect(), engine::Rect(0, 0, 480, 800));
    EXPECT_EQ(backdrop->getColor(), (engine::ColorRGBA{0, 0, 0, 0.5f}));
    EXPECT_TRUE(backdrop->getIsSolid());
    ASSERT_NE(MenuManager::bottomMenu(), nullptr);
    EXPECT_EQ(MenuManager::bottomMenu()->getBottomMenu()->getParent(), backdrop) << "the strip rides on the backdrop";

    MenuScene* pause = MenuManager::menuById(0);
    // Both calls come without a delegate, and the unchanged pointers show that neither rebuilds
    // anything.
    MenuManager::initialize();
    MenuManager::initialize(nullptr);
    EXPECT_EQ(MenuManager::menuById(0), pause) << "built once for the life of the process";
    EXPECT_EQ(MenuManager::backdrop(), backdrop);
}

TEST_F(MenuManagerTest, ShowingPutsBackdropAndMenuInTheOverlayAndSwitchesTheSceneOff) {
    CountingDelegate* scene = runDelegate();
    MenuManager::showMenu(MenuManager::kPracticeMenu);
    engine::Node* overlay = scene->overlay();
    // In the overlay the backdrop has tag and z-order 0 and the menu has 1, so the menu is drawn
    // on top.
    EXPECT_EQ(overlay->getChildByTag(0), MenuManager::backdrop());
    EXPECT_EQ(MenuManager::backdrop()->getZOrder(), 0);
    EXPECT_EQ(overlay->getChildByTag(1), MenuManager::menuById(4));
    EXPECT_EQ(MenuManager::menuById(4)->getZOrder(), 1);
    EXPECT_EQ(stack(), std::vector<std::uint32_t>{4});
    EXPECT_EQ(scene->deactivations, 1);
    EXPECT_EQ(scene->activations, 0);

    MenuManager::hideMenu();
    EXPECT_EQ(overlay->getChildrenCount(), 0u) << "the last menu takes the backdrop with it";
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(scene->activations, 1);
}

// Each show counts, even for the menu already on top. The stack holds the id twice while the
// overlay holds the menu once.
TEST_F(MenuManagerTest, TheSameMenuShownTwiceNeedsTwoHides) {
    CountingDelegate* scene = runDelegate();
    MenuManager::showMenu(0);
    MenuManager::showMenu(0);
    EXPECT_EQ(stack(), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(scene->overlay()->getChildrenCount(), 2u) << "one backdrop and one menu, not two";

    MenuManager::hideMenu();
    EXPECT_EQ(scene->overlay()->getChildByTag(1), MenuManager::menuById(0)) << "shown again";
    EXPECT_EQ(backdropParent(), scene->overlay());
    EXPECT_EQ(stack(), std::vector<std::uint32_t>{0});
    // The first hide switches the scene on and, by showing the remaining menu, straight off again.
    // With the two shows before it that makes one activation and three deactivations.
    EXPECT_EQ(scene->activations, 1);
    EXPECT_EQ(scene->deactivations, 3) << "showing it again switches the scene off again";

    MenuManager::hideMenu();
    EXPECT_EQ(scene->overlay()->getChildrenCount(), 0u);
    // The second hide finds nothing below, so the scene is switched on and stays on.
    EXPECT_EQ(scene->activations, 2);
}

// Only the top menu is attached at a time; the one below is kept just as an id on the stack and is
// attached again from it.
TEST_F(MenuManagerTest, AMenuShownOverAnotherBringsTheOneBelowBackWhenHidden) {
    CountingDelegate* scene = runDelegate();
    MenuManager::showMenu(4);
    MenuManager::showMenu(0);
    EXPECT_EQ(MenuManager::menuById(4)->getParent(), nullptr) << "the first is detached";
    EXPECT_EQ(scene->activations, 0) << "... without its hide";
    EXPECT_EQ(scene->overlay()->getChildByTag(1), MenuManager::menuById(0));
    EXPECT_EQ(stack(), (std::vector<std::uint32_t>{4, 0}));

    MenuManager::hideMenu();
    EXPECT_EQ(MenuManager::menuById(0)->getParent(), nullptr);
    EXPECT_EQ(scene->overlay()->getChildByTag(1), MenuManager::menuById(4));
    EXPECT_EQ(stack(), std::vector<std::uint32_t>{4});
    MenuManager::hideMenu();
    EXPECT_TRUE(MenuContainer::isEmpty());
    // With the stack empty the backdrop leaves the overlay too.
    EXPECT_EQ(backdropParent(), nullptr);
}

TEST_F(MenuManagerTest, IdsWithoutAMenuAndHidingWithNothingShownAreIgnored) {
    CountingDelegate* scene = runDelegate();
    // 6 and 99 lie beyond the built menus, and 0x7fffffff and 0x80000000 are on either side of the
    // signed limit, where an id treated as an int would turn negative. kNoMenu itself must not
    // find a menu either.
    for (std::uint32_t id : {6u, 99u, 0x7fffffffu, 0x80000000u, MenuContainer::kNoMenu}) {
        EXPECT_EQ(MenuManager::menuById(id), nullptr) << id;
        MenuManager::showMenu(id);
        EXPECT_TRUE(MenuContainer::isEmpty()) << id;
        EXPECT_EQ(scene->overlay()->getChildrenCount(), 0u) << id;
    }
    MenuManager::hideMenu();
    EXPECT_EQ(scene->activations, 0) << "hiding nothing switches nothing on";
    EXPECT_EQ(scene->deactivations, 0);

    MenuManager::showMenu(3);
    MenuManager::hideMenu();
    // This hide meets an empty stack and changes nothing, so the count of activations stays at 1.
    MenuManager::hideMenu();
    EXPECT_EQ(scene->activations, 1);
}

TEST_F(MenuManagerTest, TakingTheMenusOverEmptiesTheStackAndRetargetsEveryMenu) {
    CountingDelegate* first = runDelegate();
    MenuManager::showMenu(1);
    CountingDelegate* second = CountingDelegate::create();
    // The second delegate is never put into a scene here; initialize alone is enough to retarget
    // the menus.
    MenuManager::initialize(second);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "the old dialog is no longer counted";
    EXPECT_EQ(MenuManager::sceneDelegate(), second);
    EXPECT_EQ(MenuManager::menuById(1)->getParent(), first->overlay()) << "nothing is detached then";
    // hide() is called on each menu directly, so the five activations come from the menus' own
    // delegate and not from the manager's stack.
    for (std::uint32_t id = 0; id <= 4; ++id) {
        MenuManager::menuById(id)->hide();
    }
    EXPECT_EQ(second->activations, 5) << "every menu switches the new scene";
    EXPECT_EQ(first->activations, 0);

    // updateGameScene retargets but keeps the stack.
    MenuManager::showMenu(2);
    // Unlike initialize, this leaves the shown dialog on the stack, so a later hide can still find
    // it.
    MenuManager::updateGameScene(first);
    EXPECT_EQ(stack(), std::vector<std::uint32_t>{2});
    EXPECT_EQ(MenuManager::sceneDelegate(), first);
}

TEST_F(MenuManagerTest, ANewSceneShowsItsFirstMenuOnItsOwnOverlay) {
    CountingDelegate* first = runDelegate();
    MenuManager::showMenu(0);
    ASSERT_EQ(backdropParent(), first->overlay());

    // The next scene takes the menus over while the old one, dialog and all, is still alive.
    CountingDelegate* second = CountingDelegate::create();
    // The takeover comes before the new scene runs, the same order as in runDelegate. The backdrop
    // and the menu still hang in the first overlay at this point.
    MenuManager::initialize(second);
    runLayer(second);
    MenuManager::showMenu(0);
    // Showing has to move the backdrop out of the old overlay; a check for just any parent would
    // leave it there.
    EXPECT_EQ(backdropParent(), second->overlay());
    EXPECT_EQ(MenuManager::menuById(0)->getParent(), second->overlay());
    // One entry only, because initialize dropped the id pushed for the first scene.
    EXPECT_EQ(stack(), std::vector<std::uint32_t>{0});

    // And once the scene that held them is gone.
    CountingDelegate* third = CountingDelegate::create();
    MenuManager::initialize(third);
    runLayer(third);
    // Lets frames pass so that the replaced scene is gone. The backdrop outlives it and is left
    // without a parent, ready to be attached again.
    advance(0.1);
    EXPECT_EQ(backdropParent(), nullptr) << "its parent went with the old scene";
    MenuManager::showMenu(3);
    EXPECT_EQ(backdropParent(), third->overlay());
    EXPECT_EQ(third->overlay()->getChildByTag(1), MenuManager::menuById(3));
}

// Toggle index 0 means sound on and 1 means off. The stored setting is changed behind the toggle's
// back, and each show has to bring toggle and music into line with it.
TEST_F(MenuManagerTest, EveryShownMenuMakesTheBackdropToggleShowTheStoredSetting) {
    runDelegate();
    MenuItemToggle* toggle = MenuManager::bottomMenu()->getSoundMenuItem();
    ASSERT_EQ(toggle->getSelectedIndex(), 0u) << "sound on after a first launch";
    SettingsManager::setPrefsById(0, false);
    MenuManager::showMenu(0);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(platform.musicState(), FakePlatform::MusicState::Paused);
    SettingsManager::setPrefsById(0, true);
    // Shown on top of menu 0 without a hide between, so the refresh cannot depend on the backdrop
    // being newly attached.
    MenuManager::showMenu(4);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(platform.isMusicPlaying());
    SettingsManager::setPrefsById(0, false);
    // Refreshes the toggle without showing a menu.
    MenuManager::updateBottomMenu();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(MenuManagerTest, AMenuShownStillTakesTouchesAfterBeingHiddenAndShownAgain) {
    runDelegate();
    // Shown, hidden and shown again: detached without cleanup, the chooser's entries still work.
    MenuManager::showMenu(0);
    MenuManager::hideMenu();
    MenuManager::showMenu(0);
    advance(0.1);
    // Makes sure the menu is counted before the tap, so the empty stack afterwards is the work of
    // the tapped entry.
    ASSERT_EQ(stack(), std::vector<std::uint32_t>{0});
    // The tap goes through the event queue as real touches do, so it also proves that the menu
    // shown again still receives them.
    tapNode(MenuManager::menuById(0)->getMenu()->getChildByTag(1));  // "continue"
    EXPECT_TRUE(MenuContainer::isEmpty());
}
