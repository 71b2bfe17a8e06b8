#include "engine/menus/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite();
    return engine::autoreleasedOrNull(item, item->initWithNormalSprite(normal, selected, disabled, target, selector));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite::~MenuItemSprite() {
    for (Node* image : {mNormalImage, mSelectedImage, mDisabledImage}) {
        if (image != nullptr) {
            image->release();
        }
    }
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    if (!MenuItem::initWithTarget(target, selector)) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) {
        return;
    }
    if (image != nullptr && image->getParent() != nullptr) {
        return;  // a picture shown elsewhere cannot be shown here as well
    }
    if (slot != nullptr) {
        removeChild(slot, true);
        slot->release();
    }
    slot = image;
    if (slot == nullptr) {
        return;
    }
    // Held apart from the child list, so that a picture someone removes from the item never
    // leaves a dangling pointer here.
    slot->retain();
    // The picture's box starts at the item's lower-left corner, whatever its anchor.
    const Point anchor = slot->getAnchorPointInPoints();
    slot->setPosition(Point(anchor.x * slot->getScaleX(), anchor.y * slot->getScaleY()));
    addChild(slot);
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(mNormalImage, image);
    // A picture's content size is the size it is shown at (sizing a sprite scales its texture
    // and sets its content size to the result), so scaling it once more would count twice.
    setContentSize(mNormalImage != nullptr ? mNormalImage->getContentSize() : Size());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(mSelectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(mDisabledImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = mNormalImage;
    if (!isEnabled()) {
        if (mDisabledImage != nullptr) {
            shown = mDisabledImage;
        }
    } else if (isSelected() && mSelectedImage != nullptr) {
        shown = mSelectedImage;
    }
    for (Node* image : {mNormalImage, mSelectedImage, mDisabledImage}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

}  // namespace engine
