/*
 * Keeps the ids in one static vector used as a stack, its back being the top.
 */
#include "menus/MenuContainer.h"

std::vector<std::uint32_t> MenuContainer::mMenus;

void MenuContainer::push(std::uint32_t id) { mMenus.push_back(id); }

std::uint32_t MenuContainer::pop() {
    if (mMenus.empty()) {
        return kNoMenu;
    }
    const std::uint32_t id = mMenus.back();
    mMenus.pop_back();
    return id;
}

bool MenuContainer::isEmpty() { return mMenus.empty(); }

std::uint32_t MenuContainer::top() { return mMenus.empty() ? kNoMenu : mMenus.back(); }

void MenuContainer::reset() { mMenus.clear(); }

// A copy, so later pushes and pops do not disturb a caller going through it.
std::vector<std::uint32_t> MenuContainer::all() { return mMenus; }
