#pragma once
// The ids of the overlay menus shown at the moment, bottom of the stack first. The menu manager
// pushes an id when it shows a menu and pops it when it hides one; the main menu's back key asks
// whether anything is shown. There are no instances.

#include <cstdint>
#include <vector>

class MenuContainer {
public:
    // What pop answers on an empty stack: an id that names no menu.
    static constexpr std::uint32_t kNoMenu = UINT32_MAX;

    static std::vector<std::uint32_t> mMenus;

    static void push(std::uint32_t id);
    // The last id, removed. An empty stack answers with no id and stays empty; callers ask
    // isEmpty first.
    static std::uint32_t pop();
    static bool isEmpty();
    // The id shown on top, left on the stack; kNoMenu when nothing is shown.
    static std::uint32_t top();
    static void reset();
    static std::vector<std::uint32_t> all();

private:
    MenuContainer() = default;
};
