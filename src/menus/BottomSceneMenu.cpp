/*
 * Construction takes two steps; a strip whose init fails comes back as null.
 */
#include "menus/BottomSceneMenu.h"

BottomSceneMenu* BottomSceneMenu::create(engine::Node* parent) {
    auto* strip = new BottomSceneMenu();
    return engine::autoreleasedOrNull(strip, strip->init(parent));
}
