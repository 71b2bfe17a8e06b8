// The cost of drawing one busy 480 x 800 game frame offscreen with the SDL software renderer:
// a full-screen picture, 48 cards of which 8 are mid-turn, 700 additive particles and four
// labels. This is the frame the game draws while a success burst runs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "support/sdl/OffscreenPlatform.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/services/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/TextureCache.h"
#include "engine/backend/Backend.h"

namespace {

engine::Scene* buildBusyScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* background = engine::Sprite::create("game_background.png");
    background->setAnchorPoint(engine::Point(0, 0));
    background->setScale(480.0f / background->getContentSize().width);
    scene->addChild(background, -1);

    const char* faces[] = {"faces/apple.png", "faces/banana.png", "faces/bell.png", "faces/anchor.png"};
    for (int i = 0; i < 48; ++i) {
        const int column = i % 6;
        const int row = i / 6;
        engine::Sprite* card = engine::Sprite::create(i % 2 == 0 ? "back.png" : faces[i % 4]);
        card->setScale(70.0f / card->getContentSize().width);
        card->setPosition(45.0f + 78.0f * static_cast<float>(column), 120.0f + 78.0f * static_cast<float>(row));
        if (i % 6 == 2) {  // 8 cards mid-turn
            engine::OrbitState orbit;
            orbit.active = true;
            orbit.angleZ = 45.0f;
            card->setOrbit(orbit);
        }
        scene->addChild(card, 2);
    }

    engine::ParticleSystem* burst = engine::ParticleSystem::create(700);
    burst->setTexture(engine::TextureCache::getInstance()->addImage("fire.png"));
    burst->setEmitterMode(engine::ParticleSystem::Mode::Radius);
    burst->setStartRadius(35.0f);
    burst->setEndRadius(35.0f);
    burst->setAngleVar(360.0f);
    burst->setLife(100.0f);
    burst->setStartSize(7.5f);
    burst->setStartSizeVar(7.5f);
    burst->setStartColor({1.0f, 1.0f, 0.0f, 0.6f});
    burst->setEndColor({0.0f, 0.0f, 0.0f, 1.0f});
    burst->setBlendAdditive(true);
    burst->setEmissionRate(700.0f);
    burst->setPosition(240.0f, 400.0f);
    burst->setRandomSeed(1);
    burst->update(1.0f);  // full: 700 live particles
    scene->addChild(burst, 1);

    const char* texts[] = {"Level 7", "Time 42", "Score 1230", "Find the row!"};
    for (int i = 0; i < 4; ++i) {
        engine::Label* label = engine::Label::create(texts[i], "font/Bayday.ttf", 24.0f);
        label->setPosition(120.0f + 240.0f * static_cast<float>(i % 2), 760.0f - 40.0f * static_cast<float>(i / 2));
        scene->addChild(label, 3);
    }
    return scene;
}

void BM_BusyFrameOffscreen(benchmark::State& state) {
    std::unique_ptr<engine::backend::Platform> platform = openOffscreenPlatform();
    if (!platform) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(buildBusyScene());
    engine::AutoreleasePool::getInstance()->drain();
    for (auto _ : state) {
        director->drawScene();
    }
    director->purge();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::getInstance()->drain();
    engine::setCurrentPlatform(nullptr);
}
BENCHMARK(BM_BusyFrameOffscreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
