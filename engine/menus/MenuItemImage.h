#pragma once
// A picture menu entry made straight from image files: a MenuItemSprite whose pictures are
// sprites of whole files, through the texture cache.

#include "engine/menus/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // selectedFile and disabledFile may be null (or empty): no such picture. A file that cannot
    // be loaded shows the texture cache's placeholder.
    static MenuItemImage* create(const char* normalFile, const char* selectedFile, const char* disabledFile,
                                 Ref* target, SEL_MenuHandler selector);
    static MenuItemImage* create(const char* normalFile, const char* selectedFile, Ref* target,
                                 SEL_MenuHandler selector);
    bool initWithFiles(const char* normalFile, const char* selectedFile, const char* disabledFile, Ref* target,
                       SEL_MenuHandler selector);

protected:
    MenuItemImage() = default;
};

}  // namespace engine
