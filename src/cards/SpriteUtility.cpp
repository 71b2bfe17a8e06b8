/*
 * Makes sprites from pieces of pictures and scales nodes to a wanted size. The cutting calls end
 * in initFromSprite, directly or through tiles, which turns pixel rectangles into the points the
 * engine takes; a missing sprite comes back as null or an empty array. The sprite sizing calls go
 * through sizeSprite to setNodeSize, which replaces the content size with the shown size. Tiles
 * are measured from the content size, so cut a picture before sizing it.
 */
#include "cards/SpriteUtility.h"

#include <algorithm>

#include "common/GlobalUtility.h"
#include "engine/core/Array.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteFrame.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Director.h"

const char* SpriteUtility::currentPlist = nullptr;

namespace {
float contentScale() { return engine::Director::getInstance()->getContentScaleFactor(); }
}  // namespace

engine::Sprite* SpriteUtility::initFromFile(const char* fileName, const engine::Rect& rect) {
    return initFromSprite(engine::Sprite::create(fileName), rect);
}

engine::Sprite* SpriteUtility::initFromSprite(engine::Sprite* sprite, const engine::Rect& rect) {
    if (sprite == nullptr || sprite->getTexture() == nullptr) {
        return nullptr;
    }
    const float f = contentScale();
    // Only the origin of the old region counts: rect is measured from it.
    const engine::Rect& region = sprite->getTextureRect();
    // With a factor of 2, a region starting at x 10 and a rect with x 40 and width 40 give x = (20
    // + 40) / 2 = 30 and width 20.
    const engine::Rect points((region.origin.x * f + rect.origin.x) / f, (region.origin.y * f + rect.origin.y) / f,
                              rect.size.width / f, rect.size.height / f);
    return engine::Sprite::createWithTexture(sprite->getTexture(), points);
}

engine::Size SpriteUtility::getSize(engine::Sprite* sprite, int columns, int rows) {
    if (sprite == nullptr) {
        return {};
    }
    const float f = contentScale();
    const engine::Size& content = sprite->getContentSize();
    // Content of 100 by 50 points at factor 2, in 4 columns and 1 row, gives tiles of 50 by 100
    // pixels. A count of 0 would divide by zero, which tiles rules out before calling.
    return {content.width * f / static_cast<float>(columns), content.height * f / static_cast<float>(rows)};
}

engine::Array* SpriteUtility::tiles(engine::Sprite* sprite, int columns, int rows) {
    engine::Array* list = engine::Array::create();
    if (sprite == nullptr || columns <= 0 || rows <= 0) {
        return list;
    }
    const engine::Size tile = getSize(sprite, columns, rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            list->addObject(initFromSprite(sprite, {tile.width * static_cast<float>(c),
                                                    tile.height * static_cast<float>(r), tile.width, tile.height}));
        }
    }
    return list;
}

engine::Array* SpriteUtility::initFromFile(const char* fileName, int columns, int rows) {
    return tiles(engine::Sprite::create(fileName), columns, rows);
}

void SpriteUtility::loadSheet(const char* plist) {
    // One sheet is remembered, so going back and forth between two sheets hands them to the cache
    // again at each change.
    if (plist != currentPlist) {
        currentPlist = plist;
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    }
}

engine::Sprite* SpriteUtility::initFromPlist(const char* plist, const char* frameName) {
    loadSheet(plist);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    return frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

engine::Sprite* SpriteUtility::initFromPlist(const char* plist, const char* frameName, const engine::Rect& rect) {
    return initFromSprite(initFromPlist(plist, frameName), rect);
}

engine::Array* SpriteUtility::initFromPlist(const char* plist, const char* frameName, int columns, int rows) {
    return tiles(initFromPlist(plist, frameName), columns, rows);
}

void SpriteUtility::sizeSprite(engine::Sprite* sprite, const engine::Size& size) {
    if (sprite == nullptr) {
        return;
    }
    // Sampling is set on the texture, so it changes for other sprites sharing it too, and the last
    // call counts.
    engine::Texture* texture = sprite->getTexture();
    if (size == engine::Size(0.0f, 0.0f)) {
        if (texture != nullptr) {
            texture->setAliasTexParameters();
        }
        sprite->setAnchorPoint({0.0f, 0.0f});
        return;
    }
    if (texture != nullptr) {
        texture->setAntiAliasTexParameters();
    }
    setNodeSize(sprite, size);
}

void SpriteUtility::setNodeSize(engine::Node* node, const engine::Size& size) {
    if (node == nullptr) {
        return;
    }
    // The old scale enters the formula, so sizing an already sized node gives the same result
    // as sizing a fresh one. An axis without content has no scale to find and keeps its own.
    const engine::Size content = node->getContentSize();
    // A picture 200 wide sized to 100 gets scale 0.5 and content 100; sized again to 50 it gets 50
    // * 0.5 / 100 = 0.25, the same as 50 / 200.
    if (content.width != 0.0f) {
        node->setScaleX(size.width * node->getScaleX() / content.width);
    }
    if (content.height != 0.0f) {
        node->setScaleY(size.height * node->getScaleY() / content.height);
    }
    node->setContentSize(size);
    node->setAnchorPoint({0.0f, 0.0f});
}

void SpriteUtility::sizeSpriteProp(engine::Sprite* sprite, const engine::Size& designSize) {
    // (0, 0) skips the screen scaling so that it reaches sizeSprite unchanged, as the request for
    // the natural size.
    const engine::Size size = designSize == engine::Size(0.0f, 0.0f) ? designSize : GlobalUtility::sizeProp(designSize);
    sizeSprite(sprite, size);
}

void SpriteUtility::coverBox(engine::Sprite* sprite, const engine::Size& box) {
    if (sprite == nullptr) {
        return;
    }
    const engine::Size picture = sizeNode(sprite);
    if (picture.width <= 0.0f || picture.height <= 0.0f) {
        sizeSprite(sprite, box);
        sprite->setPosition(0.0f, 0.0f);
        return;
    }
    // The larger ratio covers both axes: a 100 by 50 picture in a 200 by 200 box takes max(2, 4) =
    // 4, shows at 400 by 200 and sits at x = (200 - 400) / 2 = -100.
    const float scale = std::max(box.width / picture.width, box.height / picture.height);
    const engine::Size shown(picture.width * scale, picture.height * scale);
    sizeSprite(sprite, shown);
    sprite->setPosition((box.width - shown.width) * 0.5f, (box.height - shown.height) * 0.5f);
}

void SpriteUtility::setWidth(engine::Node* node, float width) {
    if (node != nullptr && node->getContentSize().width != 0.0f) {
        // Takes the content size as the width shown now and leaves it unchanged: content 100 at
        // scale 0.5 becomes scale 1 for a width of 200.
        node->setScaleX(node->getScaleX() * width / node->getContentSize().width);
    }
}

void SpriteUtility::setHeight(engine::Node* node, float height) {
    if (node != nullptr && node->getContentSize().height != 0.0f) {
        node->setScaleY(node->getScaleY() * height / node->getContentSize().height);
    }
}

engine::Size SpriteUtility::sizeNode(engine::Node* node) {
    if (node == nullptr) {
        return {};
    }
    // A node scaled to nothing along an axis has lost its picture size there: 0, never NaN.
    const engine::Size& content = node->getContentSize();
    // Undoes setNodeSize: content 100 at scale 0.5 gives back a picture width of 200.
    const float width = node->getScaleX() != 0.0f ? content.width / node->getScaleX() : 0.0f;
    const float height = node->getScaleY() != 0.0f ? content.height / node->getScaleY() : 0.0f;
    return {width, height};
}
