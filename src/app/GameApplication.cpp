#include "app/GameApplication.h"

#include "app/BootLayer.h"
#include "app/GlobalUtility.h"
#include "engine/Director.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"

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

void GameApplication::initUtils() {
    GlobalUtility::initialize();
}

void GameApplication::enterBackground() {
    engine::Director* director = engine::Director::getInstance();
    director->pause();
    director->stopAnimation();
}

void GameApplication::enterForeground() {
    engine::Director* director = engine::Director::getInstance();
    director->resume();
    director->startAnimation();
}
