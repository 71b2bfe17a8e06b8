/*
 * Bundles an action and two sprites as plain pointers in one autoreleased object. create hands all
 * three to init, which stores them unchecked, null included, and returns true. The setters swap a
 * pointer without touching the reference count of either object.
 */
#include "cards/ActionData.h"

ActionData* ActionData::create(engine::Action* action, engine::Sprite* spriteFrom, engine::Sprite* spriteTo) {
    auto* data = new ActionData();
    return engine::autoreleasedOrNull(data, data->init(action, spriteFrom, spriteTo));
}

bool ActionData::init(engine::Action* action, engine::Sprite* spriteFrom, engine::Sprite* spriteTo) {
    mAction = action;
    mSpriteFrom = spriteFrom;
    mSpriteTo = spriteTo;
    return true;
}

engine::Action* ActionData::getAction() { return mAction; }
void ActionData::setAction(engine::Action* action) { mAction = action; }
engine::Sprite* ActionData::getSpriteFrom() { return mSpriteFrom; }
void ActionData::setSpriteFrom(engine::Sprite* sprite) { mSpriteFrom = sprite; }
engine::Sprite* ActionData::getSpriteTo() { return mSpriteTo; }
void ActionData::setSpriteTo(engine::Sprite* sprite) { mSpriteTo = sprite; }
