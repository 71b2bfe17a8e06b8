#pragma once
// A menu entry made of pictures: the normal one at rest, the selected one while pressed and
// the disabled one while disabled. Any node will do as a picture; the tiled picture buttons
// and the sound toggle's states are built from sprites.
//
// A picture's content size is taken as the size it is shown at: a sprite sized to a slot keeps
// its texture's size, is scaled, and has the slot's size as its content size. The item is as
// large as its normal picture's content size, and the picture's box starts at the item's
// lower-left corner.

#include "engine/menus/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    // selected and disabled may be null: the normal picture stands in for them.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);
    ~MenuItemSprite() override;

    Node* getNormalImage() const { return mNormalImage; }
    Node* getSelectedImage() const { return mSelectedImage; }
    Node* getDisabledImage() const { return mDisabledImage; }
    // The item takes the normal picture's content size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

private:
    void replaceImage(Node*& slot, Node* image);
    // Shows the one picture that fits the item's state.
    void updateImagesVisibility();

    // Each retained, and a child while shown.
    Node* mNormalImage = nullptr;
    Node* mSelectedImage = nullptr;
    Node* mDisabledImage = nullptr;
};

}  // namespace engine
