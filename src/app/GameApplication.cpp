#include "app/GameApplication.h"

#include "app/BootLayer.h"
#include "common/GlobalUtility.h"
#include "common/ResourceContainer.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/core/Identity.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "levels/Stage.h"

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
    director->runWithScene(BootLayer::scene());
    return true;
}

// Each service may use the ones before it. The menus join between the image catalogue and the
// stage catalogue when they are built.
void GameApplication::initUtils() {
    SettingsManager::initialize();
    GlobalUtility::initialize();
    SoundManager::initialize();
    ResourceContainer::initialize();
    Stage::initialize();
}

void GameApplication::enterBackground() {
    engine::Director* director = engine::Director::getInstance();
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
