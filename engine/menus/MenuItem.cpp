#include "engine/menus/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    return engine::autoreleasedOrNull(item, item->initWithTarget(target, selector));
}

bool MenuItem::init() { return initWithTarget(nullptr, nullptr); }

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    setTarget(target, selector);
    mEnabled = true;
    mSelected = false;
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    mTarget = target;
    mSelector = selector;
}

void MenuItem::activate() {
    if (!mEnabled || mTarget == nullptr || mSelector == nullptr) {
        return;
    }
    // The callback may remove this item from its menu (the last reference to it) or release
    // its target; both must outlive the call.
    Ref* target = mTarget;
    retain();
    target->retain();
    (target->*mSelector)(this);
    target->release();
    release();
}

void MenuItem::selected() { mSelected = true; }

void MenuItem::unselected() { mSelected = false; }

void MenuItem::setEnabled(bool enabled) { mEnabled = enabled; }

Rect MenuItem::rect() const { return boundingBox(); }

}  // namespace engine
