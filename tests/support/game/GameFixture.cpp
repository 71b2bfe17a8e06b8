#include "support/game/GameFixture.h"

#include "common/GlobalUtility.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/GameType.h"

void GameFixture::SetUp() {
    engine::setCurrentPlatform(&platform);
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    engine::RenderView::getInstance()->setFrameSize(windowSize.width, windowSize.height);
    engine::Director::getInstance()->setRenderView(engine::RenderView::getInstance());
    GlobalUtility::initialize();
}

void GameFixture::TearDown() {
    engine::Director::getInstance()->purge();
    engine::AutoreleasePool::getInstance()->drain();
}

GameScene* GameFixture::runGameScene(GameType* gameType) {
    GameScene* layer = GameScene::create(gameType != nullptr ? gameType : GameType::createChallenge());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    engine::Director::getInstance()->runWithScene(scene);
    return layer;
}

void GameFixture::advance(double seconds, double dt) {
    // A whole number of frames, so that no rounding leaves the last sliver of time unplayed.
    const long frames = static_cast<long>(seconds / dt + 0.5);
    for (long i = 0; i < frames; ++i) {
        engine::Director::getInstance()->mainLoop(dt);
    }
}

int GameFixture::timesPlayed(const std::string& file) const {
    int count = 0;
    for (const std::string& path : platform.soundsPlayed()) {
        if (path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0) {
            ++count;
        }
    }
    return count;
}
