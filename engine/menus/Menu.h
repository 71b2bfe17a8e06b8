#pragma once
// A layer of menu entries (MenuItem children) that turns single touches into selections and
// activations. Menus take touches before ordinary layers (priority kTouchPriority, below 0) and
// swallow the touches they claim; a touch that lands on no entry is left to the layers below.
//
// A new menu sits at the window centre with its origin there, so an entry at (0, 0) shows in
// the middle of the window. A disabled menu claims nothing, and neither does any menu while the
// director has a scene waiting to replace the running one: input queued behind a tap that left
// the scene (a double click, a slow frame) must not act on a scene that is on its way out.

#include <initializer_list>

#include "engine/input/Focusable.h"
#include "engine/scene/Layer.h"

namespace engine {

class MenuItem;

class Menu : public Layer, public FocusProvider {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr float kDefaultPadding = 5.0f;

    static Menu* create();
    static Menu* createWithItem(MenuItem* item);
    // Null entries are skipped.
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    bool init() override;
    bool initWithItems(std::initializer_list<MenuItem*> items);
    ~Menu() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return mEnabled; }

    // Stacks the children top to bottom in child order, each centred on x = 0, the whole block
    // centred on y = 0, with padding points between neighbouring boxes.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);

    // Entries take touches over bands rather than only over what they show: width points wide,
    // centred on the menu's vertical axis, and reaching halfway to the entries above and below, so
    // that no touch between two entries falls through. The first and the last reach out further,
    // so that every band is at least minHeight tall where its neighbours leave room. A band never
    // shrinks an entry's own box. 0, 0 (the default): each entry takes touches over its box.
    void setTouchBands(float width, float minHeight);
    // Where an entry takes touches, in the menu's space.
    Rect touchRect(const MenuItem* item) const;

    // The entry a touch is on now (selected while the finger is on it), or null.
    MenuItem* getSelectedItem() const { return mSelectedItem; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

    // For the keyboard: every enabled, visible entry while the menu is enabled and shown.
    void appendFocusTargets(std::vector<FocusTarget>& targets) const override;

protected:
    Menu() = default;

private:
    // The enabled, visible entry under a world point: the topmost when entries overlap.
    MenuItem* itemForTouch(const Touch* touch) const;
    // Whether this menu and every ancestor are visible: a hidden menu takes no touch.
    bool isShown() const;
    // Unselects the entry selected so far and selects item (may be null).
    void select(MenuItem* item);
    bool isTracking(const Touch* touch) const;
    static bool sceneIsLeaving();

    MenuItem* mSelectedItem = nullptr;  // retained while selected
    bool mTracking = false;
    int mTouchId = 0;
    bool mEnabled = true;
    float mBandWidth = 0.0f;
    float mBandHeight = 0.0f;
};

}  // namespace engine
