/*
 * Plain storage behind a menu entry: the setters overwrite a value without copying the name or
 * retaining the button, so both must stay alive for as long as they can be read here.
 */
#include "menus/SceneItem.h"

SceneItem* SceneItem::create(unsigned id, const char* buttonName, engine::SEL_MenuHandler selector) {
    auto* item = new SceneItem(id, buttonName, selector);
    // A caller that keeps the record must retain it before the pool drains.
    item->autorelease();
    return item;
}

SceneItem::SceneItem(unsigned id, const char* buttonName, engine::SEL_MenuHandler selector)
    : mId(id), mButtonName(buttonName), mSelector(selector) {}

unsigned SceneItem::getId() const { return mId; }

void SceneItem::setId(unsigned id) { mId = id; }

const char* SceneItem::getButtonName() const { return mButtonName; }

void SceneItem::setButtonName(const char* buttonName) { mButtonName = buttonName; }

engine::SEL_MenuHandler SceneItem::getSelector() const { return mSelector; }

void SceneItem::setSelector(engine::SEL_MenuHandler selector) { mSelector = selector; }

Button* SceneItem::getButton() const { return mButton; }

void SceneItem::setButton(Button* button) { mButton = button; }
