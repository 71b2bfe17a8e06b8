/*
 * Makes menu records that carry a second frame name besides the inherited id, name and selector.
 */
#include "menus/MenuItem.h"

MenuItem* MenuItem::create(unsigned id, const char* buttonName, const char* buttonSelectedName,
                           engine::SEL_MenuHandler selector) {
    auto* item = new MenuItem(id, buttonName, selector);
    // Set after construction, as the constructor takes no pressed name; with null here MenuLayer
    // builds no pressed sprite.
    item->setButtonSelectedName(buttonSelectedName);
    item->autorelease();
    return item;
}

MenuItem::MenuItem(unsigned id, const char* buttonName, engine::SEL_MenuHandler selector)
    : SceneItem(id, buttonName, selector) {}

const char* MenuItem::getButtonSelectedName() const { return mButtonSelectedName; }

void MenuItem::setButtonSelectedName(const char* buttonSelectedName) { mButtonSelectedName = buttonSelectedName; }
