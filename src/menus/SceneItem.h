#pragma once
// The record of one menu entry: its id (the built item's tag), the text key or picture name its
// button shows, and the operation of the menu's owner that runs when it is chosen. The menus
// keep their entries as arrays of these, built once, and turn them into menus with
// MenuLayer::initMenu, which reads a record only while it builds.
//
// The record owns no text: names are string literals or texts of the localized strings table,
// both of which outlive it.

#include "engine/core/Ref.h"

class Button;

class SceneItem : public engine::Ref {
public:
    // Never fails; autoreleased. The button starts empty.
    static SceneItem* create(unsigned id, const char* buttonName, engine::SEL_MenuHandler selector);
    SceneItem(unsigned id, const char* buttonName, engine::SEL_MenuHandler selector);

    virtual unsigned getId() const;
    virtual void setId(unsigned id);
    virtual const char* getButtonName() const;
    virtual void setButtonName(const char* buttonName);
    virtual engine::SEL_MenuHandler getSelector() const;
    virtual void setSelector(engine::SEL_MenuHandler selector);
    virtual Button* getButton() const;
    virtual void setButton(Button* button);

private:
    unsigned mId = 0;
    const char* mButtonName = nullptr;  // not copied: a text that outlives the record
    // Called on the target handed to initMenu, with the chosen menu item as the sender.
    engine::SEL_MenuHandler mSelector = nullptr;
    Button* mButton = nullptr;  // not retained: owned by whoever shows it
};
