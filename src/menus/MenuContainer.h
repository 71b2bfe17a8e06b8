#pragma once
// STAND-IN, header only, until the menus branch lands: the stack of the ids of the menus shown,
// bottom first. The menus branch owns this file; its version replaces this one whole.

#include <cstdint>
#include <vector>

class MenuContainer {
public:
    static inline std::vector<std::uint32_t> mMenus;

    static void push(std::uint32_t id) { mMenus.push_back(id); }
    static std::uint32_t pop() {
        const std::uint32_t id = mMenus.back();
        mMenus.pop_back();
        return id;
    }
    static bool isEmpty() { return mMenus.empty(); }
    static void reset() { mMenus.clear(); }
    static std::vector<std::uint32_t> all() { return mMenus; }
};
