/*
 * Keeps one set of ready-made dialogs and moves them in and out of the overlay node of the current
 * scene. initialize must have built the single manager before a menu can be shown. showMenu
 * attaches the backdrop and one menu and pushes the id on MenuContainer's stack; hideMenu pops it
 * and shows what lies below. Menus are detached and attached again rather than rebuilt, so the
 * references held by the dictionary and by the retain calls in init keep them and the backdrop
 * alive in between.
 */
#include "menus/MenuManager.h"

#include "cards/Rectangle.h"
#include "common/GlobalUtility.h"
#include "engine/core/Dictionary.h"
#include "engine/scene/Node.h"
#include "game/SceneDelegate.h"
#include "menus/BottomSceneMenu.h"
#include "menus/GameCompleteMenu.h"
#include "menus/GameMenu.h"
#include "menus/GameOverMenu.h"
#include "menus/HowToPlayMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuScene.h"
#include "menus/NextLevelMenu.h"
#include "menus/PlayMenu.h"
#include "menus/PracticeMenu.h"

MenuManager* MenuManager::mMenuManager = nullptr;
BottomSceneMenu* MenuManager::mBottomSceneMenu = nullptr;

void MenuManager::initialize() { initialize(nullptr); }

void MenuManager::initialize(SceneDelegate* delegate) {
    MenuContainer::reset();
    if (mMenuManager != nullptr) {
        if (delegate != nullptr) {
            mMenuManager->retarget(delegate);
        }
        return;
    }
    auto* manager = new MenuManager();
    if (!manager->init()) {
        // The creation reference is given up here and mMenuManager stays null, so a later
        // initialize tries again.
        manager->release();
        return;
    }
    mMenuManager = manager;
    // A scene set up before the start-up built the menus still takes them over.
    if (delegate != nullptr) {
        manager->retarget(delegate);
    }
}

void MenuManager::rebuild() {
    // The old manager must go first: with one still in place, initialize(nullptr) would only empty
    // the stack.
    shutdown();
    initialize(nullptr);
}

void MenuManager::shutdown() {
    MenuContainer::reset();
    if (mMenuManager != nullptr) {
        if (mMenuManager->mBackdrop != nullptr) {
            // Taken out of the overlay it may still hang in, whose own reference would outlast the
            // manager's.
            mMenuManager->mBackdrop->removeFromParentAndCleanup(true);
        }
        // At the end of the frame: an entry of one of these menus may be what asked.
        mMenuManager->autorelease();
        // Cleared at once, though the object lives on until the end of the frame: rebuild calls
        // initialize straight after this and must find no manager.
        mMenuManager = nullptr;
    }
    // init builds a sound strip only when this is null, so a strip left here would stay tied to
    // the old backdrop after a rebuild.
    if (mBottomSceneMenu != nullptr) {
        mBottomSceneMenu->autorelease();
        mBottomSceneMenu = nullptr;
    }
}

bool MenuManager::init() {
    const float width = GlobalUtility::screenWidth();
    const float height = GlobalUtility::screenHeight();
    mBackdrop = Rectangle::create(engine::Rect(0.0f, 0.0f, width, height), engine::ColorRGBA{0.0f, 0.0f, 0.0f, 0.5f});
    if (mBackdrop == nullptr) {
        return false;
    }
    mBackdrop->retain();

    if (mBottomSceneMenu == nullptr) {
        mBottomSceneMenu = BottomSceneMenu::create(mBackdrop);
        if (mBottomSceneMenu != nullptr) {
            mBottomSceneMenu->retain();
        }
    }

    mMenuScenes = engine::Dictionary::create();
    mMenuScenes->retain();
    // The order in which they are built; each is entered under its id.
    addMenu(kPracticeMenu, PracticeMenu::create());
    addMenu(kPauseMenu, PlayMenu::create());
    addMenu(kNextLevelMenu, NextLevelMenu::create());
    addMenu(kGameCompleteMenu, GameCompleteMenu::create());
    addMenu(kGameOverMenu, GameOverMenu::create());
    addMenu(kHowToPlayMenu, HowToPlayMenu::create());
    return true;
}

// Either pointer can be null: an init that got no backdrop stops before the dictionary exists.
MenuManager::~MenuManager() {
    if (mMenuScenes != nullptr) {
        mMenuScenes->release();
    }
    if (mBackdrop != nullptr) {
        mBackdrop->release();
    }
}

void MenuManager::addMenu(std::uint32_t id, MenuScene* menu) {
    if (menu != nullptr) {
        mMenuScenes->setObject(menu, static_cast<int>(id));
    }
}

void MenuManager::retarget(SceneDelegate* delegate) {
    mSceneDelegate = delegate;
    // The dictionary is ordered by key: ascending ids.
    for (const auto& [id, menu] : *mMenuScenes) {
        static_cast<MenuScene*>(menu)->updateScene(delegate);
    }
}

void MenuManager::updateGameScene(SceneDelegate* delegate) {
    if (mMenuManager != nullptr) {
        mMenuManager->retarget(delegate);
    }
}

MenuScene* MenuManager::menuById(std::uint32_t id) {
    // The dictionary's keys are signed. Without the upper bound, kNoMenu (4294967295) would be
    // looked up as -1.
    if (mMenuManager == nullptr || id > static_cast<std::uint32_t>(INT32_MAX)) {
        return nullptr;
    }
    return static_cast<MenuScene*>(mMenuManager->mMenuScenes->objectForKey(static_cast<int>(id)));
}

BottomSceneMenu* MenuManager::bottomMenu() { return mBottomSceneMenu; }

void MenuManager::updateBottomMenu() {
    if (mBottomSceneMenu != nullptr) {
        mBottomSceneMenu->update();
    }
}

Rectangle* MenuManager::backdrop() { return mMenuManager != nullptr ? mMenuManager->mBackdrop : nullptr; }

SceneDelegate* MenuManager::sceneDelegate() { return mMenuManager != nullptr ? mMenuManager->mSceneDelegate : nullptr; }

void MenuManager::showMenu(std::uint32_t id) {
    MenuScene* menu = menuById(id);
    SceneDelegate* delegate = mMenuManager != nullptr ? mMenuManager->mSceneDelegate : nullptr;
    engine::Node* overlay = delegate != nullptr ? delegate->getChildByTag(kOverlayTag) : nullptr;
    if (menu == nullptr || overlay == nullptr) {
        return;
    }
    updateBottomMenu();
    // Called before the dialog is attached, so a subclass that refreshes its labels in show has
    // them ready when it appears.
    menu->show();

    // A backdrop or menu still held by a scene that is on its way out (replaced in this very
    // frame) moves to the scene that took the menus over; one already here stays where it is.
    Rectangle* backdrop = mMenuManager->mBackdrop;
    if (backdrop->getParent() != overlay) {
        backdrop->removeFromParentAndCleanup(false);
        // The same constant serves as z-order and tag: the backdrop at 0 lies below the menu at 1.
        overlay->addChild(backdrop, kBackdropTag, kBackdropTag);
    }
    // Only one dialog hangs in the overlay. The one replaced here keeps its id on the stack and
    // its reference in the dictionary, so that hideMenu can bring it back.
    if (engine::Node* shown = overlay->getChildByTag(kShownMenuTag)) {
        overlay->removeChild(shown, false);
    }
    menu->removeFromParentAndCleanup(false);
    overlay->addChild(menu, kShownMenuTag, kShownMenuTag);
    // Pushed last: a call that returned early above leaves the stack as it was.
    MenuContainer::push(id);
}

void MenuManager::hideMenu() {
    if (MenuContainer::isEmpty()) {
        return;
    }
    const std::uint32_t id = MenuContainer::pop();
    if (MenuScene* menu = menuById(id)) {
        // Switches the scene on even when another menu follows; the showMenu call below then
        // switches it off again.
        menu->hide();
        menu->removeFromParentAndCleanup(false);
    }
    if (MenuContainer::isEmpty()) {
        if (Rectangle* backdrop = MenuManager::backdrop()) {
            backdrop->removeFromParentAndCleanup(false);
        }
    } else {
        // showMenu pushes the id it is given, so the id is popped first to avoid a second entry.
        // With 4 and then 5 on the stack, 5 is popped and hidden, then 4 is popped, shown and
        // pushed back, which leaves 4 alone.
        showMenu(MenuContainer::pop());
    }
}

static_assert(MenuManager::kNoMenu == MenuContainer::kNoMenu, "shownMenu passes the stack's answer on");

std::uint32_t MenuManager::shownMenu() { return MenuContainer::top(); }

engine::Scene* MenuManager::mainMenuScene() { return GameMenu::scene(); }
