/*
 * Cycles through a list of menu items, showing one at a time as its only state child. The array
 * retains all states, while mSelectedIndex picks the one that showSelectedItem attaches and sizes
 * the toggle to. activate() steps the index and then calls the toggle's own target; presses are
 * passed to the shown state and enabling to every state. The array is made by initWithTarget, so
 * that has to run before states are added.
 */
#include "engine/menus/MenuItemToggle.h"

#include "engine/core/Array.h"

namespace engine {

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector,
                                                 std::initializer_list<MenuItem*> items) {
    auto* toggle = new MenuItemToggle();
    return engine::autoreleasedOrNull(toggle, toggle->initWithTarget(target, selector, items));
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* first,
                                                 MenuItem* second) {
    return createWithTarget(target, selector, {first, second});
}

// Out of line, as is the destructor: the header declares Array only.
MenuItemToggle::MenuItemToggle() = default;
MenuItemToggle::~MenuItemToggle() = default;

bool MenuItemToggle::initWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* first, MenuItem* second) {
    return initWithTarget(target, selector, {first, second});
}

bool MenuItemToggle::initWithTarget(Ref* target, SEL_MenuHandler selector, std::initializer_list<MenuItem*> items) {
    if (!MenuItem::initWithTarget(target, selector)) {
        return false;
    }
    // A repeated init keeps the existing array, and its states stay in front of the new ones.
    if (mSubItems == nullptr) {
        mSubItems.reset(Array::create());
    }
    for (MenuItem* item : items) {
        addSubItem(item);
    }
    mSelectedIndex = 0;
    showSelectedItem();
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item == nullptr || item == this || mSubItems->containsObject(item)) {
        return;
    }
    mSubItems->addObject(item);
    // A state joining a disabled toggle must look disabled too.
    item->setEnabled(isEnabled());
    // The first state has to appear at once; later ones wait until the index reaches them.
    if (mSubItems->count() == 1) {
        showSelectedItem();
    }
}

MenuItem* MenuItemToggle::selectedItem() const {
    if (mSubItems == nullptr || mSelectedIndex >= mSubItems->count()) {
        return nullptr;
    }
    return static_cast<MenuItem*>(mSubItems->objectAtIndex(mSelectedIndex));
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (mSubItems == nullptr || index >= mSubItems->count() || index == mSelectedIndex) {
        return;
    }
    // When the index changes during a press, the pressed look moves along: the old state is
    // released and the new one pressed.
    MenuItem* previous = selectedItem();
    if (previous != nullptr && isSelected()) {
        previous->unselected();
    }
    mSelectedIndex = index;
    showSelectedItem();
    if (MenuItem* current = selectedItem(); current != nullptr && isSelected()) {
        current->selected();
    }
}

void MenuItemToggle::showSelectedItem() {
    MenuItem* current = selectedItem();
    if (current != nullptr && current->getParent() == this) {
        return;
    }
    // Only the state shown is a child; the array keeps the others alive meanwhile.
    for (Ref* object : *mSubItems) {
        auto* item = static_cast<MenuItem*>(object);
        if (item->getParent() == this) {
            // No cleanup, since this state may be shown again.
            removeChild(item, false);
        }
    }
    if (current == nullptr) {
        setContentSize(Size());
        return;
    }
    // The state may still be a child of some other node.
    current->removeFromParentAndCleanup(false);
    const Size size = current->boundingBox().size;
    setContentSize(size);
    // The state's box fills the toggle, whatever the state's anchor.
    const Point anchor = current->getAnchorPointInPoints();
    // A state 100 wide, scaled by 2 and anchored at its middle goes to x = 50 * 2 = 100, so its
    // box spans 0 to 200.
    current->setPosition(Point(anchor.x * current->getScaleX(), anchor.y * current->getScaleY()));
    addChild(current);
}

void MenuItemToggle::activate() {
    if (!isEnabled()) {
        return;
    }
    if (mSubItems != nullptr && mSubItems->count() > 0) {
        // Wraps round: three states go 0, 1, 2, 0. The count test above also keeps the modulo from
        // dividing by zero.
        setSelectedIndex((mSelectedIndex + 1) % static_cast<unsigned>(mSubItems->count()));
    }
    // Called last, so the callback already finds the new state selected.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* current = selectedItem()) {
        current->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* current = selectedItem()) {
        current->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    if (mSubItems == nullptr) {
        return;
    }
    for (Ref* object : *mSubItems) {
        static_cast<MenuItem*>(object)->setEnabled(enabled);
    }
}

}  // namespace engine
