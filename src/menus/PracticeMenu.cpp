#include "menus/PracticeMenu.h"

#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "menus/GameMenu.h"
#include "menus/MenuManager.h"
#include "menus/SceneItem.h"
#include "menus/TiledMenuItem.h"

PracticeMenu* PracticeMenu::create() {
    auto* menu = new PracticeMenu();
    return engine::autoreleasedOrNull(menu, menu->init());
}

bool PracticeMenu::init() {
    if (mItems == nullptr || mItems->empty()) {
        engine::Array* items = engine::Array::create();
        items->addObject(SceneItem::create(0, "practice.easy", menu_selector(PracticeMenu::startEasy)));
        items->addObject(SceneItem::create(1, "practice.normal", menu_selector(PracticeMenu::startNormal)));
        items->addObject(SceneItem::create(2, "practice.hard", menu_selector(PracticeMenu::startHard)));
        engine::setRetained(mItems, items);
    }
    if (!MenuScene::init()) {
        return false;
    }
    engine::Label* caption = initCaption("practice.choose", 14);
    placeCaption(caption);

    // The column sits one spacing higher than in the other dialogs.
    mMenu->setPosition(mMenu->getPosition().x, mMenu->getPosition().y + mSpacing);

    engine::MenuItemImage* closeButton = TiledMenuItem<engine::MenuItemImage>::create(
        "close.png", nullptr, engine::Size(30.0f, 30.0f), this, menu_selector(PracticeMenu::close));
    mCloseMenu = engine::Menu::createWithItem(closeButton);
    // Smaller than a fingertip: it takes touches a little beyond its picture.
    fitTouchBands(mCloseMenu, kTouchBandUnits);
    // A single entry is centred on its menu's position: here, the panel's top right corner.
    const engine::Point& panel = mBackground->getPosition();
    const engine::Size& panelSize = mBackground->getContentSize();
    mCloseMenu->setPosition(panel.x + panelSize.width, panel.y + panelSize.height);
    addChild(mCloseMenu);
    return true;
}

void PracticeMenu::startEasy(engine::Ref* /*sender*/) { startGame(PracticeEasy); }
void PracticeMenu::startNormal(engine::Ref* /*sender*/) { startGame(PracticeNormal); }
void PracticeMenu::startHard(engine::Ref* /*sender*/) { startGame(PracticeHard); }

void PracticeMenu::startGame(PracticeType type) {
    SoundManager::press();
    MenuManager::hideMenu();
    GameType* gameType = GameType::createPractice(type);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    GameScene* scene = nullptr;
    if (running != nullptr && !running->getChildren().empty()) {
        scene = dynamic_cast<GameScene*>(running->getChildren().front());
    }
    if (scene != nullptr) {
        scene->setGameType(gameType);
        scene->nextLevel();
    } else {
        director->replaceScene(GameScene::scene(gameType));
    }
}

void PracticeMenu::close(engine::Ref* /*sender*/) {
    SoundManager::press();
    engine::Node* overlay = getParent();
    if (overlay != nullptr && dynamic_cast<GameMenu*>(overlay->getParent()) != nullptr) {
        MenuManager::hideMenu();
    } else if (auto* scene = dynamic_cast<GameScene*>(mSceneDelegate)) {
        // The chooser stays attached to the scene being left; the main menu empties the stack.
        scene->gameMenu();
    }
}
