#pragma once
// Factories of picture menu entries whose pictures are tiles of one image (Item: the engine's
// sprite item or image item; SpriteT: the kind of the tile sprites). Every picture is sized
// with SpriteUtility::sizeSpriteProp: the size is in design units, and the picture shows at
// size x the screen factor, anchored at its lower-left corner. Every entry comes back
// autoreleased.
//
//   create(tiles, ...)        tile 0 normal, tile 1 selected, tile 2 disabled when there are three
//   createToggle(file, ...)   the file cut into 2 x 1 tiles, one state per tile
//   create(normal, selected)  whole picture files, the selected one optional, no disabled picture

#include "cards/SpriteUtility.h"
#include "engine/core/Array.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/menus/MenuItemSprite.h"
#include "menus/MenuItemToggle.h"

template <class Item, class SpriteT = engine::Sprite>
class TiledMenuItem {
public:
    static Item* create(engine::Array* tiles, const engine::Size& size, engine::Ref* target,
                        engine::SEL_MenuHandler selector) {
        SpriteT* pictures[3] = {tile(tiles, 0), tile(tiles, 1), tile(tiles, 2)};
        for (SpriteT* picture : pictures) {
            SpriteUtility::sizeSpriteProp(picture, size);
        }
        return make(pictures[0], pictures[1], pictures[2], target, selector);
    }

    static ::MenuItemToggle* createToggle(const char* file, const engine::Size& size, engine::Ref* target,
                                          engine::SEL_MenuHandler selector) {
        engine::Array* tiles = SpriteUtility::initFromFile(file, 2, 1);
        SpriteT* states[2] = {tile(tiles, 0), tile(tiles, 1)};
        for (SpriteT* state : states) {
            SpriteUtility::sizeSpriteProp(state, size);
        }
        return ::MenuItemToggle::createWithTarget(target, selector, make(states[0], nullptr, nullptr, target, selector),
                                                  make(states[1], nullptr, nullptr, target, selector));
    }

    // selectedFile may be null: no selected picture.
    static Item* create(const char* normalFile, const char* selectedFile, const engine::Size& size, engine::Ref* target,
                        engine::SEL_MenuHandler selector) {
        SpriteT* normal = picture(normalFile);
        SpriteT* selected = selectedFile != nullptr ? picture(selectedFile) : nullptr;
        SpriteUtility::sizeSpriteProp(normal, size);
        SpriteUtility::sizeSpriteProp(selected, size);
        return make(normal, selected, nullptr, target, selector);
    }

private:
    TiledMenuItem() = default;

    // The engine's items are made through their factories only; this opens their set-up to us.
    class Made : public Item {
    public:
        Made() = default;
    };

    static Item* make(SpriteT* normal, SpriteT* selected, SpriteT* disabled, engine::Ref* target,
                      engine::SEL_MenuHandler selector) {
        auto* item = new Made();
        item->initWithNormalSprite(normal, selected, disabled, target, selector);
        item->autorelease();
        return item;
    }
    static SpriteT* tile(engine::Array* tiles, std::size_t index) {
        return tiles != nullptr && index < tiles->count() ? dynamic_cast<SpriteT*>(tiles->objectAtIndex(index))
                                                          : nullptr;
    }
    static SpriteT* picture(const char* file) { return dynamic_cast<SpriteT*>(engine::Sprite::create(file)); }
};
