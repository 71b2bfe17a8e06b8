/*
 * Turns file names into sprites, or into null where no name is given, and leaves layout, ownership
 * and picture switching to MenuItemSprite.
 */
#include "engine/menus/MenuItemImage.h"

#include "engine/graphics/Sprite.h"

namespace engine {
namespace {
// Without a picture for a state, the base class falls back to the normal one. The null test has to
// come first, since the second test reads the first character.
Node* spriteOf(const char* file) {
    if (file == nullptr || *file == '\0') {
        return nullptr;
    }
    return Sprite::create(file);
}
}  // namespace

MenuItemImage* MenuItemImage::create(const char* normalFile, const char* selectedFile, const char* disabledFile,
                                     Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemImage();
    return engine::autoreleasedOrNull(item,
                                      item->initWithFiles(normalFile, selectedFile, disabledFile, target, selector));
}

MenuItemImage* MenuItemImage::create(const char* normalFile, const char* selectedFile, Ref* target,
                                     SEL_MenuHandler selector) {
    return create(normalFile, selectedFile, nullptr, target, selector);
}

bool MenuItemImage::initWithFiles(const char* normalFile, const char* selectedFile, const char* disabledFile,
                                  Ref* target, SEL_MenuHandler selector) {
    return initWithNormalSprite(spriteOf(normalFile), spriteOf(selectedFile), spriteOf(disabledFile), target, selector);
}

}  // namespace engine
