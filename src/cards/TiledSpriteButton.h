#pragma once
// A button whose looks come from one picture cut into equal tiles: tile 0 at rest, tile 1 while
// a touch is down on it, tile 2 (when the picture has three tiles) while it is disabled. The
// game scene's pause button is one. A touch that ends on an active button calls the target
// back first and plays the button sound after, so a callback that disables the button keeps
// the disabled look and no sound is played.
//
// The button's child is always the picture of its current look; the others are detached but
// kept, since the button holds a reference to each picture from set-up until it goes away.
// A button without a disabled picture keeps its normal picture while disabled.

#include "cards/Button.h"
#include "engine/core/RefPtr.h"

namespace engine {
class Array;
class Sprite;
}  // namespace engine

class TiledSpriteButton : public Button {
public:
    // fileName is a frame of the sprite sheet plist, or an image file in the second form; size
    // is in design units, (0, 0) for the tiles' natural size. Null when the picture gives no tile.
    static TiledSpriteButton* create(const char* plist, const char* fileName, int columns, int rows,
                                     const engine::Size& size, engine::Ref* target, engine::SEL_MenuHandler selector);
    static TiledSpriteButton* create(const char* fileName, int columns, int rows, const engine::Size& size,
                                     engine::Ref* target, engine::SEL_MenuHandler selector);
    using Button::init;
    virtual bool init(const char* plist, const char* fileName, int columns, int rows, const engine::Size& size,
                      engine::Ref* target, engine::SEL_MenuHandler selector);
    ~TiledSpriteButton() override;

    bool down(engine::Touch* touch) override;
    void up(engine::Touch* touch) override;
    bool cancel(engine::Touch* touch) override;
    void activate() override;
    void disable() override;

    // Plain accessors: the setters neither retain nor re-attach.
    virtual engine::Sprite* getNormalImage() const;
    virtual void setNormalImage(engine::Sprite* image);
    virtual engine::Sprite* getSelectedImage() const;
    virtual void setSelectedImage(engine::Sprite* image);
    virtual engine::Sprite* getDisabledImage() const;
    virtual void setDisabledImage(engine::Sprite* image);

protected:
    TiledSpriteButton();

private:
    // Adds shown as the child if it has no parent; removes hidden from the button without
    // clean-up, so it keeps its state and can be added again.
    void updateShow(engine::Sprite* shown, engine::Sprite* hidden);

    // Not retained: the pictures of set-up are held by mPictures, one given to a setter is
    // owned by whoever gave it.
    engine::Sprite* mNormalImage = nullptr;
    engine::Sprite* mSelectedImage = nullptr;
    engine::Sprite* mDisabledImage = nullptr;  // null with fewer than three tiles
    // Retained: the pictures cut at set-up, kept while detached and released with the button.
    engine::RefPtr<engine::Array> mPictures;
};
