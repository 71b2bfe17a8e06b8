#pragma once
// The game's touchable node: a rectangle at the node's position with the node's content size
// that a touch-area layer (Scene) asks whether a touch begins on it, has left it, and what to do
// when it ends. A touch that ends inside an active button calls the target's callback with the
// button as the sender. It draws nothing itself; the tiled sprite buttons and the game cards
// build on it.

#include "engine/scene/Node.h"

namespace engine {
class Touch;
}

class Button : public engine::Node {
public:
    // Never fails. The target is not retained.
    static Button* create(engine::Ref* target, engine::SEL_MenuHandler selector, const engine::Size& size);
    using engine::Node::init;
    virtual bool init(engine::Ref* target, engine::SEL_MenuHandler selector, const engine::Size& size);

    virtual bool down(engine::Touch* touch);
    virtual void up(engine::Touch* touch);
    virtual bool cancel(engine::Touch* touch);
    virtual void activate();
    virtual void disable();

    // Position and content size, in the coordinates of the screen: anchor, scale and parents
    // are not taken into account.
    engine::Rect rect() const;
    // All four edges count as inside.
    bool containsPoint(const engine::Point& point) const;
    bool isActive() const { return mActive; }

protected:
    Button() = default;

    engine::Ref* mTarget = nullptr;  // not retained: owned by the scene that made the button
    engine::SEL_MenuHandler mSelector = nullptr;
    bool mActive = false;
};
