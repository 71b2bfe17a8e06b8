#include "menus/MenuItemLabel.h"

MenuItemLabel* MenuItemLabel::create(engine::Node* label, engine::Ref* target, engine::SEL_MenuHandler selector) {
    auto* item = new MenuItemLabel();
    item->initWithLabel(label, target, selector);
    item->autorelease();
    return item;
}

void MenuItemLabel::selected() {
    // Selected again without a release in between (the finger came back onto the entry): the
    // colour on show is already the pressed one and must not be taken for the entry's own.
    if (!isSelected()) {
        mSavedColor = getColor();
    }
    setColor(mColorOver);
    engine::MenuItemLabel::selected();
}

void MenuItemLabel::unselected() {
    if (isSelected()) {
        setColor(mSavedColor);
    }
    engine::MenuItemLabel::unselected();
}

engine::ColorRGB MenuItemLabel::getColorOver() const { return mColorOver; }

void MenuItemLabel::setColorOver(const engine::ColorRGB& color) { mColorOver = color; }
