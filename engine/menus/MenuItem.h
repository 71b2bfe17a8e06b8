#pragma once
// One entry of a Menu: a node that the menu selects while a finger is on it and activates when
// the finger is lifted on it, which calls the item's target back with the item as sender.
// Subclasses give the entry its look (text, pictures, several states) and react to selection.
// The target is not owned: whoever builds a menu keeps its target alive while the menu is up.

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    bool init() override;
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);

    void setTarget(Ref* target, SEL_MenuHandler selector);
    Ref* getTarget() const { return mTarget; }

    // Calls the target back when the item is enabled.
    virtual void activate();
    // A finger went down on the item, or came back onto it.
    virtual void selected();
    // The finger left the item or was lifted.
    virtual void unselected();
    bool isSelected() const { return mSelected; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return mEnabled; }

    // What the menu hit-tests: the item's displayed box in its parent's (the menu's) space.
    Rect rect() const;

protected:
    MenuItem() = default;

private:
    Ref* mTarget = nullptr;  // not retained: owned by whoever made the item (usually its layer)
    SEL_MenuHandler mSelector = nullptr;
    bool mSelected = false;
    bool mEnabled = true;
};

}  // namespace engine
