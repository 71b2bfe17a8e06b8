#include "app/GameApplication.h"

#include "app/GameServices.h"
#include "common/GlobalUtility.h"
#include "common/SoundManager.h"
#include "engine/core/Identity.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"

GameApplication::GameApplication() {
    engine::Identity identity;
    identity.windowTitle = "Card Recall";
    // The per-user folder and the store's first line were fixed by the first release: players'
    // stored settings live there.
    identity.organisation = "tallowbay";
    identity.application = "card-recall";
    identity.storeHeader = "card-recall-store";
    identity.shareFolder = "card-recall";
    identity.logPrefix = "Card Recall: ";
    engine::setIdentity(identity);
}

bool GameApplication::launch() {
    engine::Director* director = engine::Director::getInstance();
    director->setRenderView(engine::RenderView::getInstance());
    director->setDisplayStats(false);
    director->setAnimationInterval(0.016666666666666666);
    director->setProjection(engine::Director::Projection::TwoD);
    initUtils();
    director->runWithScene(GameMenu::scene());
    return true;
}

void GameApplication::initUtils() { GameServices::start(); }

bool GameApplication::atBareMainMenu() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    if (running == nullptr || director->getNextScene() != nullptr || running->getChildren().empty()) {
        return false;
    }
    return dynamic_cast<GameMenu*>(running->getChildren().front()) != nullptr && MenuContainer::isEmpty();
}

bool GameApplication::relayout() {
    if (!atBareMainMenu()) {
        return false;
    }
    GlobalUtility::refreshScreenSize();
    // The task row's band is measured by the first game scene: the next one measures it anew.
    GameScene::mTaskCardHeight = 0.0f;
    MenuManager::rebuild();
    engine::Director::getInstance()->replaceScene(GameMenu::scene());
    return true;
}

std::vector<std::string> GameApplication::firstScreenPictures() { return {GameMenu::kBackgroundFile}; }

void GameApplication::enterBackground() {
    engine::Director* director = engine::Director::getInstance();
    // A level comes back paused. A scene that is already being replaced (its back key in this
    // very frame) is not: the scene taking over has the menus now.
    engine::Scene* running = director->getRunningScene();
    if (running != nullptr && director->getNextScene() == nullptr && !running->getChildren().empty()) {
        auto* scene = dynamic_cast<GameScene*>(running->getChildren().front());
        if (scene != nullptr && scene->getActive()) {
            MenuManager::showMenu(MenuManager::kPauseMenu);
        }
    }
    director->pause();
    director->stopAnimation();
    SoundManager::pauseBackgroundMusic();
}

void GameApplication::enterForeground() {
    engine::Director* director = engine::Director::getInstance();
    director->resume();
    director->startAnimation();
    SoundManager::updateBackgroundMusic();
}
