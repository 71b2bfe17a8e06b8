#pragma once
// The game's two-state toggle entry (the sound switch): an engine toggle whose states are
// exactly two menu items. Choosing it shows the other state, then calls the target back.

#include "engine/menus/MenuItemToggle.h"

class MenuItemToggle : public engine::MenuItemToggle {
public:
    // State 0 (first) shown; autoreleased. Null states are skipped.
    static MenuItemToggle* createWithTarget(engine::Ref* target, engine::SEL_MenuHandler selector,
                                            engine::MenuItem* first, engine::MenuItem* second);
    using engine::MenuItemToggle::initWithTarget;
    bool initWithTarget(engine::Ref* target, engine::SEL_MenuHandler selector, engine::MenuItem* first,
                        engine::MenuItem* second);

protected:
    MenuItemToggle() = default;
};
