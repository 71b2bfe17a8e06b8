#pragma once
// A record of one animation step between two sprites: the action and the sprites it leads from
// and to. None of the three is retained; the holder makes sure they outlive the record.

#include "engine/core/Ref.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

class ActionData : public engine::Ref {
public:
    static ActionData* create(engine::Action* action, engine::Sprite* spriteFrom, engine::Sprite* spriteTo);
    bool init(engine::Action* action, engine::Sprite* spriteFrom, engine::Sprite* spriteTo);

    virtual engine::Action* getAction();
    virtual void setAction(engine::Action* action);
    virtual engine::Sprite* getSpriteFrom();
    virtual void setSpriteFrom(engine::Sprite* sprite);
    virtual engine::Sprite* getSpriteTo();
    virtual void setSpriteTo(engine::Sprite* sprite);

protected:
    ActionData() = default;

private:
    // Not retained: owned by the card that runs the action and shows the sprites.
    engine::Action* mAction = nullptr;
    engine::Sprite* mSpriteFrom = nullptr;
    engine::Sprite* mSpriteTo = nullptr;
};
