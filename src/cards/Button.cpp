/*
 * Turns touches into a callback by testing their location against the button's rectangle. init
 * stores the target and selector and makes the button active. Of the touch methods only up reads
 * that flag, so a disabled button still answers down and cancel.
 */
#include "cards/Button.h"

#include "engine/input/Touch.h"

Button* Button::create(engine::Ref* target, engine::SEL_MenuHandler selector, const engine::Size& size) {
    auto* button = new Button();
    return engine::autoreleasedOrNull(button, button->init(target, selector, size));
}

bool Button::init(engine::Ref* target, engine::SEL_MenuHandler selector, const engine::Size& size) {
    setContentSize(size);
    mTarget = target;
    mSelector = selector;
    mActive = true;
    return true;
}

// A 40 by 20 button at (100, 50) covers x 100 to 140 and y 50 to 70.
engine::Rect Button::rect() const { return {getPosition(), getContentSize()}; }

bool Button::containsPoint(const engine::Point& point) const { return rect().containsPoint(point); }

bool Button::down(engine::Touch* touch) { return touch != nullptr && containsPoint(touch->getLocation()); }

void Button::up(engine::Touch* touch) {
    if (!mActive || touch == nullptr || !containsPoint(touch->getLocation())) {
        return;
    }
    if (mTarget != nullptr && mSelector != nullptr) {
        (mTarget->*mSelector)(this);
    }
}

// A null touch counts as having left, while down refuses it.
bool Button::cancel(engine::Touch* touch) { return touch == nullptr || !containsPoint(touch->getLocation()); }

void Button::activate() { mActive = true; }

void Button::disable() { mActive = false; }
