/*
 * Cuts one picture into tiles and shows the one that fits the button's state as its child. init
 * puts the tiles it uses into mPictures, which holds a reference to them, and points the three raw
 * image pointers at them. The touch handlers run the Button step first and read mActive
 * afterwards, so a state change made during that step decides the look. Every change of look then
 * goes through updateShow, which attaches one sprite and detaches another.
 */
#include "cards/TiledSpriteButton.h"

#include "cards/SpriteUtility.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Sprite.h"
#include "engine/input/Touch.h"

namespace {
// Gives null for an index past the end instead of reading beyond the array. The cast is unchecked,
// so the array must hold sprites only.
engine::Sprite* tileAt(engine::Array* tiles, std::size_t index) {
    return index < tiles->count() ? static_cast<engine::Sprite*>(tiles->objectAtIndex(index)) : nullptr;
}
}  // namespace

TiledSpriteButton* TiledSpriteButton::create(const char* plist, const char* fileName, int columns, int rows,
                                             const engine::Size& size, engine::Ref* target,
                                             engine::SEL_MenuHandler selector) {
    auto* button = new TiledSpriteButton();
    return engine::autoreleasedOrNull(button, button->init(plist, fileName, columns, rows, size, target, selector));
}

TiledSpriteButton* TiledSpriteButton::create(const char* fileName, int columns, int rows, const engine::Size& size,
                                             engine::Ref* target, engine::SEL_MenuHandler selector) {
    // The null plist is what makes init cut an image file rather than a sprite sheet frame.
    return create(nullptr, fileName, columns, rows, size, target, selector);
}

// Out of line, as is the destructor: the header declares Array only.
TiledSpriteButton::TiledSpriteButton() = default;
TiledSpriteButton::~TiledSpriteButton() = default;

bool TiledSpriteButton::init(const char* plist, const char* fileName, int columns, int rows, const engine::Size& size,
                             engine::Ref* target, engine::SEL_MenuHandler selector) {
    if (!Button::init(target, selector, size)) {
        return false;
    }
    engine::Array* tiles = plist != nullptr ? SpriteUtility::initFromPlist(plist, fileName, columns, rows)
                                            : SpriteUtility::initFromFile(fileName, columns, rows);
    if (tiles == nullptr || tiles->empty()) {
        return false;  // no picture, nothing to show or to touch
    }
    engine::Sprite* normal = tileAt(tiles, 0);
    // A single tile serves as the pressed look too.
    engine::Sprite* selected = tiles->count() >= 2 ? tileAt(tiles, 1) : normal;
    mPictures.reset(engine::Array::create());
    // With one or two tiles mDisabledImage stays null, which disable relies on to pick its
    // fallback. Tiles after the third are not added to mPictures.
    if (tiles->count() >= 3) {
        mDisabledImage = tileAt(tiles, 2);
        SpriteUtility::sizeSpriteProp(mDisabledImage, size);
        mPictures->addObject(mDisabledImage);
    }
    SpriteUtility::sizeSpriteProp(normal, size);
    // With a single tile both pointers name the same sprite, which has just been sized.
    if (selected != normal) {
        SpriteUtility::sizeSpriteProp(selected, size);
    }
    mNormalImage = normal;
    mSelectedImage = selected;
    // The touch rectangle is the displayed picture.
    setContentSize(mNormalImage->getContentSize());
    addChild(mNormalImage);
    mPictures->addObject(mNormalImage);
    mPictures->addObject(mSelectedImage);
    return true;
}

// The two sprites can be the same one: a button cut into a single tile passes it as both on every
// press, and the hidden != shown test keeps it attached. The parent checks make a repeated call do
// nothing, and a null on either side skips that half.
void TiledSpriteButton::updateShow(engine::Sprite* shown, engine::Sprite* hidden) {
    if (hidden != nullptr && hidden != shown && hidden->getParent() != nullptr) {
        hidden->removeFromParentAndCleanup(false);
    }
    if (shown != nullptr && shown->getParent() == nullptr) {
        addChild(shown);
    }
}

bool TiledSpriteButton::down(engine::Touch* touch) {
    const bool inside = Button::down(touch);
    if (mActive && inside) {
        updateShow(mSelectedImage, mNormalImage);
    }
    return inside;
}

bool TiledSpriteButton::cancel(engine::Touch* touch) {
    const bool left = Button::cancel(touch);
    if (mActive && left) {
        updateShow(mNormalImage, mSelectedImage);
    }
    return left;
}

void TiledSpriteButton::up(engine::Touch* touch) {
    // The callback may release the last reference to the button (a scene that goes away).
    const engine::RefPtr<TiledSpriteButton> keptAlive(this);
    Button::up(touch);
    if (mActive) {
        updateShow(mNormalImage, mSelectedImage);
        // A null touch still restores the normal look but plays nothing, and so does a touch
        // lifted outside the button.
        if (touch != nullptr && containsPoint(touch->getLocation())) {
            SoundManager::press();
        }
    }
}

void TiledSpriteButton::activate() {
    if (mActive) {
        return;
    }
    Button::activate();
    // Without a disabled picture the second argument is null and nothing is removed.
    updateShow(mNormalImage, mDisabledImage);
}

void TiledSpriteButton::disable() {
    if (!mActive) {
        return;
    }
    Button::disable();
    if (mDisabledImage != nullptr) {
        // Disabling can come at rest or in mid-press, so either picture may be the child. The
        // first call detaches the normal one and attaches the disabled one; the second only has
        // the pressed one left to detach.
        updateShow(mDisabledImage, mNormalImage);
        updateShow(mDisabledImage, mSelectedImage);
    } else {
        // No disabled picture: the normal one stands in, even when disabled mid-press.
        updateShow(mNormalImage, mSelectedImage);
    }
}

engine::Sprite* TiledSpriteButton::getNormalImage() const { return mNormalImage; }

// The content size taken in init stays, so the touch rectangle does not follow a new picture.
void TiledSpriteButton::setNormalImage(engine::Sprite* image) { mNormalImage = image; }

engine::Sprite* TiledSpriteButton::getSelectedImage() const { return mSelectedImage; }

void TiledSpriteButton::setSelectedImage(engine::Sprite* image) { mSelectedImage = image; }

engine::Sprite* TiledSpriteButton::getDisabledImage() const { return mDisabledImage; }

// Null is allowed: disable then shows the normal picture.
void TiledSpriteButton::setDisabledImage(engine::Sprite* image) { mDisabledImage = image; }
