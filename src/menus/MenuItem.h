#pragma once
// The record of a picture menu entry from a sprite sheet: a SceneItem that also names the frame
// shown while the entry is pressed. Only the sprite-sheet form of MenuLayer::initMenu reads it;
// anywhere else it serves as a plain SceneItem. (Not the engine's menu item: that is
// engine::MenuItem.)

#include "menus/SceneItem.h"

class MenuItem : public SceneItem {
public:
    // Never fails; autoreleased.
    static MenuItem* create(unsigned id, const char* buttonName, const char* buttonSelectedName,
                            engine::SEL_MenuHandler selector);
    // The selected name stays empty until set.
    MenuItem(unsigned id, const char* buttonName, engine::SEL_MenuHandler selector);

    virtual const char* getButtonSelectedName() const;
    virtual void setButtonSelectedName(const char* buttonSelectedName);

private:
    const char* mButtonSelectedName = nullptr;  // not copied: a text that outlives the record
};
