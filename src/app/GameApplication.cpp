#include "app/GameApplication.h"

#include "app/BootLayer.h"
#include "app/GlobalUtility.h"
#include "app/SettingsManager.h"
#include "app/SoundManager.h"
#include "engine/Director.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "levels/Stage.h"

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

// Each service may use the ones before it. The image catalogue and the menus join between
// sound and the stage catalogue as they are built.
void GameApplication::initUtils() {
    SettingsManager::initialize();
    GlobalUtility::initialize();
    SoundManager::initialize();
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
