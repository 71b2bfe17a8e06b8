/*
 * Sets the dialog's own entries, runs the generic menu set-up, then adds the caption and the score
 * lines. Playing again tells the game scene first and hides the dialog afterwards.
 */
#include "menus/GameCompleteMenu.h"

#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "game/GameScene.h"
#include "menus/MenuManager.h"
#include "menus/SceneItem.h"

GameCompleteMenu* GameCompleteMenu::create() {
    auto* menu = new GameCompleteMenu();
    return engine::autoreleasedOrNull(menu, menu->init());
}

bool GameCompleteMenu::init() {
    // A list that is already filled is kept, so entries set beforehand are not overwritten.
    if (mItems == nullptr || mItems->empty()) {
        engine::Array* items = engine::Array::create();
        items->addObject(SceneItem::create(0, "main.menu", menu_selector(NextLevelMenu::gameMenu)));
        items->addObject(SceneItem::create(1, "play.again", menu_selector(GameCompleteMenu::playAgain)));
        engine::setRetained(mItems, items);
    }
    // Its own entries, not NextLevelMenu's: that set-up is skipped on purpose.
    if (!MenuScene::init()) {  // NOLINT(bugprone-parent-virtual-call)
        return false;
    }
    // The score lines take their place from the caption, so the caption has to be added first.
    initScore(addCaption("congratulations")->getPosition());
    return true;
}

void GameCompleteMenu::playAgain(engine::Ref* /*sender*/) {
    SoundManager::press();
    // Without a game scene the dialog still closes.
    if (GameScene* scene = gameScene()) {
        scene->playAgain();
    }
    MenuManager::hideMenu();
}
