#pragma once
// A menu entry with several states, each shown by a sub-item (the sound toggle's "on" and
// "off" pictures). Choosing it advances to the next state, wrapping round, before it calls its
// target back, so the callback already sees the new state. Selection and enabling go to the
// state shown; the sub-items' own callbacks are never used.

#include <initializer_list>

#include "engine/core/RefPtr.h"
#include "engine/menus/MenuItem.h"

namespace engine {

class Array;

class MenuItemToggle : public MenuItem {
public:
    // Null entries are skipped; state 0 is shown.
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector,
                                            std::initializer_list<MenuItem*> items);
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* first, MenuItem* second);
    bool initWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* first, MenuItem* second);
    bool initWithTarget(Ref* target, SEL_MenuHandler selector, std::initializer_list<MenuItem*> items);
    ~MenuItemToggle() override;

    // The states, in order; the toggle holds one reference to each.
    Array* getSubItems() const { return mSubItems.get(); }
    void addSubItem(MenuItem* item);
    MenuItem* selectedItem() const;
    unsigned getSelectedIndex() const { return mSelectedIndex; }
    // Shows that state; an index past the last state is ignored.
    void setSelectedIndex(unsigned index);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemToggle();

private:
    void showSelectedItem();

    RefPtr<Array> mSubItems;  // retained
    unsigned mSelectedIndex = 0;
};

}  // namespace engine
