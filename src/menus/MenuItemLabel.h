#pragma once
// The game's text menu entry: an engine text item that shows another colour while it is
// pressed and gets its own colour back when released. The colour it returns to is the one it
// had when the press began, so pressing it twice in a row never leaves it in the pressed colour.

#include "engine/menus/MenuItemLabel.h"

class MenuItemLabel : public engine::MenuItemLabel {
public:
    // Autoreleased; label is retained by the item and shown as its child.
    static MenuItemLabel* create(engine::Node* label, engine::Ref* target, engine::SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;

    virtual engine::ColorRGB getColorOver() const;
    virtual void setColorOver(const engine::ColorRGB& color);

protected:
    MenuItemLabel() = default;

private:
    engine::ColorRGB mSavedColor{0, 0, 0};
    engine::ColorRGB mColorOver{0, 0, 0};
};
