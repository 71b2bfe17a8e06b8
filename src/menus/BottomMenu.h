#pragma once
// The strip with the sound toggle: a two-state picture in the lower right corner of the screen,
// just above the host's banner strip, that switches the stored sound setting, and with it the
// music and the effects. It is not a node: it puts a menu holding the toggle onto the parent node
// it is given. The main menu has one; the menu manager keeps another on its backdrop, so that
// every dialog shows one too. Both always show the stored setting.
//
// Toggle states: 0 shows the left half of "sound.png" and means sound on, 1 the right half, off.

#include "engine/core/Ref.h"

namespace engine {
class Menu;
class Node;
}  // namespace engine
class MenuItemToggle;

class BottomMenu : public engine::Ref {
public:
    static constexpr unsigned kSoundOn = 0;
    static constexpr unsigned kSoundOff = 1;

    // The strip's menu goes onto parent (default z-order 0). Autoreleased; null without a parent.
    static BottomMenu* create(engine::Node* parent);
    virtual bool init(engine::Node* parent);

    // The toggle's action: flips the stored setting, the music follows, and the main menu's own
    // toggle (when the main menu is running) shows the new setting too.
    void sound(engine::Ref* sender);
    // The music and the toggle follow the stored setting.
    virtual void update();

    // Plain accesses; the setters do not retain.
    virtual MenuItemToggle* getSoundMenuItem();
    virtual void setSoundMenuItem(MenuItemToggle* toggle);
    virtual engine::Menu* getBottomMenu();
    virtual void setBottomMenu(engine::Menu* menu);

    // Half the toggle's width: its distance from the right edge and from the banner strip.
    float getMargin() const { return mMargin; }

protected:
    BottomMenu() = default;
    // The toggle shows the stored setting.
    void showSetting();

    float mMargin = 0.0f;
    // Both not retained: owned by the parent node, which outlives the strip (the backdrop lives
    // as long as the process; the main menu gives its strip up in its clean-up).
    MenuItemToggle* mSoundMenuItem = nullptr;  // a child of mBottomMenu
    engine::Menu* mBottomMenu = nullptr;       // a child of the parent node
};
