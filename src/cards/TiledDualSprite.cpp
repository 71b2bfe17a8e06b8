/*
 * Cuts a sheet frame into two equal halves and stacks them as children in the same place, so that
 * setActive can swap them by visibility alone. init fails, and create then gives null, unless the
 * catalogue entry has a name and the frame yields both tiles.
 */
#include "cards/TiledDualSprite.h"

#include "cards/SpriteUtility.h"
#include "common/ResourceContainer.h"
#include "common/ResourceItem.h"
#include "engine/core/Array.h"
#include "engine/graphics/Sprite.h"

TiledDualSprite* TiledDualSprite::create(unsigned resourceId, const char* frameName, const engine::Point& point,
                                         const engine::Size& size) {
    auto* sprite = new TiledDualSprite();
    return engine::autoreleasedOrNull(sprite, sprite->init(resourceId, frameName, point, size));
}

bool TiledDualSprite::init(unsigned resourceId, const char* frameName, const engine::Point& point,
                           const engine::Size& size) {
    if (!engine::Node::init()) {
        return false;
    }
    setContentSize(size);
    ResourceItem* resource = ResourceContainer::resourceById(resourceId);
    if (resource == nullptr || resource->getName() == nullptr) {
        return false;
    }
    engine::Array* tiles = SpriteUtility::initFromPlist(resource->getName(), frameName, 2, 1);
    // A frame the sheet lacks gives an empty array rather than null, so the count is what catches
    // it.
    if (tiles == nullptr || tiles->count() < 2) {
        return false;
    }
    mActiveSprite = static_cast<engine::Sprite*>(tiles->objectAtIndex(0));
    mInactiveSprite = static_cast<engine::Sprite*>(tiles->objectAtIndex(1));
    for (engine::Sprite* tile : {mActiveSprite, mInactiveSprite}) {
        // sizeSprite also puts the anchor at (0, 0), which makes point the lower-left corner.
        SpriteUtility::sizeSprite(tile, size);
        tile->setPosition(point);
        addChild(tile);
    }
    return true;
}

void TiledDualSprite::setActive(bool active) {
    if (mActiveSprite != nullptr) {
        mActiveSprite->setVisible(active);
    }
    if (mInactiveSprite != nullptr) {
        mInactiveSprite->setVisible(!active);
    }
}
