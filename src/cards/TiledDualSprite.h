#pragma once
// A node that shows one of two looks cut side by side from one sprite-sheet frame: tile 0 while
// active, tile 1 while inactive. Both looks are visible until setActive is first called. The
// sheet is the image named by a resource catalogue entry.

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class TiledDualSprite : public engine::Node {
public:
    // point is the lower-left corner of both looks in the node; size is in points, used as it
    // is (not scaled for the screen). Null when the entry or the frame gives no two tiles.
    static TiledDualSprite* create(unsigned resourceId, const char* frameName, const engine::Point& point,
                                   const engine::Size& size);
    using engine::Node::init;
    virtual bool init(unsigned resourceId, const char* frameName, const engine::Point& point, const engine::Size& size);

    void setActive(bool active);

    engine::Sprite* getActiveSprite() const { return mActiveSprite; }
    engine::Sprite* getInactiveSprite() const { return mInactiveSprite; }

protected:
    TiledDualSprite() = default;

private:
    engine::Sprite* mActiveSprite = nullptr;    // not retained: owned by this node as its child
    engine::Sprite* mInactiveSprite = nullptr;  // not retained: owned by this node as its child
};
