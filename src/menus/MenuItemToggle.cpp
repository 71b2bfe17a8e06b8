/*
 * Narrows the engine's list of states to a fixed pair and hands it on.
 */
#include "menus/MenuItemToggle.h"

MenuItemToggle* MenuItemToggle::createWithTarget(engine::Ref* target, engine::SEL_MenuHandler selector,
                                                 engine::MenuItem* first, engine::MenuItem* second) {
    auto* toggle = new MenuItemToggle();
    return engine::autoreleasedOrNull(toggle, toggle->initWithTarget(target, selector, first, second));
}

bool MenuItemToggle::initWithTarget(engine::Ref* target, engine::SEL_MenuHandler selector, engine::MenuItem* first,
                                    engine::MenuItem* second) {
    // The qualified call reaches the engine's list version; the order in the braces puts first at
    // state 0 and second at state 1.
    return engine::MenuItemToggle::initWithTarget(target, selector, {first, second});
}
