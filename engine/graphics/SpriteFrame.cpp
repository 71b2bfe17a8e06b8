/*
 * Creates autoreleased frames that retain their texture on construction and release it on
 * destruction; create rejects null first, since both steps dereference the pointer.
 */
#include "engine/graphics/SpriteFrame.h"

#include "engine/graphics/Texture.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectInPoints) {
    if (texture == nullptr) {
        return nullptr;
    }
    auto* frame = new SpriteFrame(texture, rectInPoints);
    frame->autorelease();
    return frame;
}

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect) : mTexture(texture), mRect(rect) { mTexture->retain(); }

SpriteFrame::~SpriteFrame() { mTexture->release(); }

}  // namespace engine
