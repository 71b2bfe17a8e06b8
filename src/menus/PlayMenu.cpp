#include "menus/PlayMenu.h"

#include "cards/SpriteUtility.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "game/GameScene.h"
#include "menus/MenuManager.h"
#include "menus/SceneItem.h"

PlayMenu* PlayMenu::create() {
    auto* menu = new PlayMenu();
    return engine::autoreleasedOrNull(menu, menu->init());
}

bool PlayMenu::init() {
    if (mItems == nullptr || mItems->empty()) {
        engine::Array* items = engine::Array::create();
        items->addObject(SceneItem::create(0, "main.menu", menu_selector(PlayMenu::gameMenu)));
        items->addObject(SceneItem::create(1, "continue", menu_selector(PlayMenu::continueGame)));
        engine::setRetained(mItems, items);
    }
    if (!MenuScene::init()) {
        return false;
    }
    // A lower panel: the lower edge stays, the top comes down by a fifth.
    const engine::Size panel = mBackground->getContentSize();
    SpriteUtility::sizeSprite(mBackground, engine::Size(panel.width, panel.height * 0.8f));

    engine::Label* caption = initCaption("paused", 14);
    placeCaption(caption);
    return true;
}

void PlayMenu::show() {
    MenuScene::show();  // a touch that was about to start play is dropped: the level is in preview
    auto* scene = dynamic_cast<GameScene*>(mSceneDelegate);
    if (scene != nullptr && scene->getGameStatus() == StatusPreview) {
        scene->coverTaskRow(true);
    }
}

void PlayMenu::hide() {
    if (auto* scene = dynamic_cast<GameScene*>(mSceneDelegate)) {
        scene->coverTaskRow(false);
    }
    MenuScene::hide();
}

void PlayMenu::gameMenu(engine::Ref* /*sender*/) {
    SoundManager::press();
    // The dialog stays attached to the scene being left; the main menu empties the stack.
    if (auto* scene = dynamic_cast<GameScene*>(mSceneDelegate)) {
        scene->gameMenu();
    }
}

void PlayMenu::continueGame(engine::Ref* /*sender*/) {
    SoundManager::press();
    MenuManager::hideMenu();
}
