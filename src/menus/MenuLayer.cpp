/*
 * Turns an array of entry records into an engine menu. The three initMenu forms differ in how one
 * entry becomes an item: a text label, a normal and an optional pressed frame, or a set of tiles.
 * Each passes that step as a function to buildMenu, which walks the array, tags the items and
 * gathers them.
 */
#include "menus/MenuLayer.h"

#include <functional>

#include "cards/SpriteUtility.h"
#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "menus/MenuItem.h"
#include "menus/MenuItemLabel.h"
#include "menus/SceneItem.h"
#include "menus/TiledMenuItem.h"

namespace {

// Builds one engine item per entry, in array order, up to the first slot that holds no entry.
engine::Menu* buildMenu(engine::Array* entries, const std::function<engine::MenuItem*(SceneItem*)>& makeItem) {
    if (entries == nullptr || entries->empty()) {
        return nullptr;
    }
    // Created with the first item that gets made, so the result stays null when no entry yields
    // one.
    engine::Menu* menu = nullptr;
    for (engine::Ref* object : *entries) {
        auto* entry = dynamic_cast<SceneItem*>(object);
        // Ends the walk instead of skipping: an entry, a foreign object and a second entry give a
        // menu of one item.
        if (entry == nullptr) {
            break;
        }
        engine::MenuItem* item = makeItem(entry);
        // An item that could not be made costs only its own place; the later entries still appear.
        if (item == nullptr) {
            continue;
        }
        // The tag lets an item be found by its entry's id, whatever its position, as HowToPlayMenu
        // does.
        item->setTag(static_cast<int>(entry->getId()));
        if (menu == nullptr) {
            menu = engine::Menu::createWithItem(item);
        } else {
            menu->addChild(item);
        }
    }
    return menu;
}

}  // namespace

engine::Menu* MenuLayer::initMenu(engine::Array* entries, float fontSize, const engine::ColorRGB& normalColor,
                                  const engine::ColorRGB& pressedColor, engine::Ref* target) {
    // Capturing by reference works because buildMenu has finished with the function before this
    // call returns.
    return buildMenu(entries, [&](SceneItem* entry) -> engine::MenuItem* {
        engine::Label* label = FontUtility::getLabel(entry->getButtonName(), fontSize);
        ::MenuItemLabel* item = ::MenuItemLabel::create(label, target, entry->getSelector());
        item->setColor(normalColor);
        item->setColorOver(pressedColor);
        return item;
    });
}

engine::Menu* MenuLayer::initMenu(const char* sheet, engine::Array* entries, const engine::Size& size,
                                  engine::Ref* target) {
    return buildMenu(entries, [&](SceneItem* entry) -> engine::MenuItem* {
        engine::Sprite* normal = SpriteUtility::initFromPlist(sheet, entry->getButtonName());
        // A plain SceneItem fails this cast and gets no pressed sprite, just like a MenuItem whose
        // selected name is null.
        const auto* record = dynamic_cast<::MenuItem*>(entry);
        const char* selectedName = record != nullptr ? record->getButtonSelectedName() : nullptr;
        engine::Sprite* selected =
            selectedName != nullptr ? SpriteUtility::initFromPlist(sheet, selectedName) : nullptr;
        SpriteUtility::sizeSpriteProp(normal, size);
        SpriteUtility::sizeSpriteProp(selected, size);
        return engine::MenuItemSprite::create(normal, selected, nullptr, target, entry->getSelector());
    });
}

engine::Menu* MenuLayer::initMenu(const char* sheet, engine::Array* entries, int columns, int rows,
                                  const engine::Size& size, engine::Ref* target) {
    return buildMenu(entries, [&](SceneItem* entry) -> engine::MenuItem* {
        engine::Array* tiles = SpriteUtility::initFromPlist(sheet, entry->getButtonName(), columns, rows);
        return TiledMenuItem<engine::MenuItemSprite>::create(tiles, size, target, entry->getSelector());
    });
}

void MenuLayer::fitTouchBands(engine::Menu* menu, float widthUnits) {
    // initMenu answers null when there are no entries; such a result can be passed here and
    // nothing happens.
    if (menu != nullptr) {
        menu->setTouchBands(GlobalUtility::applyDimension(widthUnits), GlobalUtility::applyDimension(kTouchBandUnits));
    }
}
