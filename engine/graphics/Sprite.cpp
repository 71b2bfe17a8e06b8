/*
 * Builds sprites and hands their picture to the renderer. The factories lead to the one taking a
 * texture and a rectangle, whose initWithTexture sets up the node, and a null texture or frame
 * comes out as a null sprite. The setters store state and mark the node dirty or resize it;
 * nothing is computed until draw turns that state into a pixel rectangle, a tint and a blend mode.
 */
#include "engine/graphics/Sprite.h"

#include "engine/backend/Backend.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SpriteFrame.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

Sprite* Sprite::create(const char* file) { return createWithTexture(TextureCache::getInstance()->addImage(file)); }

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (texture == nullptr) {
        return nullptr;
    }
    const Size size = texture->getContentSize();
    return createWithTexture(texture, Rect(0.0f, 0.0f, size.width, size.height));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rectInPoints) {
    auto* sprite = new Sprite();
    // A failed init yields null here, so callers must check the result.
    return engine::autoreleasedOrNull(sprite, sprite->initWithTexture(texture, rectInPoints));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return frame != nullptr ? createWithTexture(frame->getTexture(), frame->getRect()) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const char* name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

// The null test comes first, so a missing texture fails before any node set-up. Setting the
// texture rect also gives the sprite its first content size.
bool Sprite::initWithTexture(Texture* texture, const Rect& rectInPoints) {
    if (texture == nullptr || !Node::init()) {
        return false;
    }
    setTexture(texture);
    setAnchorPoint(Point(0.5f, 0.5f));
    setTextureRect(rectInPoints);
    return true;
}

// Gives back the one reference held; the pointer is still null if init failed before setting a
// texture.
Sprite::~Sprite() {
    if (mTexture != nullptr) {
        mTexture->release();
    }
}

void Sprite::setTexture(Texture* texture) {
    setRetained(mTexture, texture);
    markDirty();
}

void Sprite::setTextureRect(const Rect& rectInPoints) {
    mTextureRect = rectInPoints;
    setContentSize(rectInPoints.size);
}

void Sprite::setColor(const ColorRGB& color) {
    mColor = color;
    markDirty();
}

void Sprite::setOpacity(std::uint8_t opacity) {
    mOpacity = opacity;
    markDirty();
}

void Sprite::setFlipX(bool flip) {
    mFlipX = flip;
    markDirty();
}

void Sprite::setFlipY(bool flip) {
    mFlipY = flip;
    markDirty();
}

void Sprite::setBlendAdditive(bool additive) {
    mBlendAdditive = additive;
    markDirty();
}

// Only the source rectangle is scaled to texture pixels: at factor 2, a rect at (10, 20) of 30 by
// 40 reads (20, 40), 60 by 80. The quad's size stays in points because the renderer applies its
// own scale. Opacity 0 becomes tint alpha 0, which the renderer skips.
void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const backend::Texture* texture = mTexture != nullptr ? mTexture->backendTexture() : nullptr;
    if (texture == nullptr) {
        return;
    }
    const float f = Director::getInstance()->getContentScaleFactor();
    const backend::PixelRect src{mTextureRect.origin.x * f, mTextureRect.origin.y * f, mTextureRect.size.width * f,
                                 mTextureRect.size.height * f};
    const backend::Tint tint{mColor.r / 255.0f, mColor.g / 255.0f, mColor.b / 255.0f, mOpacity / 255.0f};
    const backend::BlendMode blend = mBlendAdditive ? backend::BlendMode::Additive : backend::BlendMode::Alpha;
    renderer.drawTextureQuad(*texture, src, nodeToWorld, mTextureRect.size, getOrbit(), getAnchorPointInPoints(), tint,
                             blend, mFlipX, mFlipY);
}

}  // namespace engine
