#pragma once
// The sound strip that the menu manager keeps on its dimming backdrop, so that the toggle is
// shown and removed with every dialog. It does what the main menu's strip does; only its
// factory differs, handing back nothing when the set-up fails.

#include "menus/BottomMenu.h"

class BottomSceneMenu : public BottomMenu {
public:
    // Autoreleased; null when the set-up fails.
    static BottomSceneMenu* create(engine::Node* parent);

protected:
    BottomSceneMenu() = default;
};
