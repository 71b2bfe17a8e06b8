#pragma once
// STAND-IN, header only, until the menu manager of the menus branch lands: it declares only the
// static operations the game scene calls, with just enough behaviour for the game scene's tests
// (a stack of the ids shown, the scene switched off while one is up). The menus branch owns this
// file; on merging it, its version replaces this one whole.

#include <cstdint>

#include "game/SceneDelegate.h"
#include "menus/MenuContainer.h"

class MenuManager {
public:
    static constexpr std::uint32_t kPauseMenu = 0;
    static constexpr std::uint32_t kNextLevelMenu = 1;
    static constexpr std::uint32_t kGameCompleteMenu = 2;
    static constexpr std::uint32_t kGameOverMenu = 3;
    static constexpr std::uint32_t kPracticeMenu = 4;

    static void initialize() { MenuContainer::reset(); }
    static void initialize(SceneDelegate* delegate) {
        MenuContainer::reset();
        mSceneDelegate = delegate;
    }
    static void showMenu(std::uint32_t id) {
        if (id > kPracticeMenu) {
            return;
        }
        if (mSceneDelegate != nullptr) {
            mSceneDelegate->deactivateDelegates();
        }
        MenuContainer::push(id);
    }
    static void hideMenu() {
        if (MenuContainer::isEmpty()) {
            return;
        }
        MenuContainer::pop();
        if (mSceneDelegate != nullptr) {
            mSceneDelegate->activateDelegates();
        }
        if (!MenuContainer::isEmpty()) {
            showMenu(MenuContainer::pop());
        }
    }

private:
    static inline SceneDelegate* mSceneDelegate = nullptr;  // not retained
};
