// The cost of drawing one busy 480 x 800 game frame offscreen with the SDL software renderer:
// a full-screen picture, 48 cards of which 8 are mid-turn, 700 additive particles and four
// labels. This is the frame the game draws while a success burst runs.
//
// Broken down: BM_BusyFrame is the whole frame; BM_BusyFrameEngineOnly is the engine's own share
// (walking the scene, transforms, building the vertex lists) with a platform that draws
// nothing; BM_BusyFrameLayer/<n> draws one layer alone (the clear of the frame included), in
// the order background, cards, turning cards, particles, labels.
//
// With CARD_RECALL_FRAME_PICTURE=FILE set, the frame is also written to FILE as a PNG, so that
// a change to drawing can be checked against the picture before it (scripts/compare-samples).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "engine/backend/Backend.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/services/Platform.h"
#include "support/engine/FakePlatform.h"
#include "support/sdl/OffscreenPlatform.h"

namespace {

namespace backend = engine::backend;

enum Layer { kBackground, kCards, kTurningCards, kParticles, kLabels, kLayerCount };
constexpr std::array<const char*, kLayerCount> kLayerNames = {"background", "cards", "turning cards", "particles",
                                                              "labels"};

struct BusyScene {
    engine::Scene* scene = nullptr;
    std::array<engine::Node*, kLayerCount> layers{};
};

BusyScene buildBusyScene() {
    BusyScene busy;
    busy.scene = engine::Scene::create();
    const int zOrder[kLayerCount] = {-1, 2, 2, 1, 3};
    for (int layer = 0; layer < kLayerCount; ++layer) {
        busy.layers[static_cast<std::size_t>(layer)] = engine::Node::create();
        busy.scene->addChild(busy.layers[static_cast<std::size_t>(layer)], zOrder[layer]);
    }

    engine::Sprite* background = engine::Sprite::create("game_background.png");
    background->setAnchorPoint(engine::Point(0, 0));
    background->setScale(480.0f / background->getContentSize().width);
    busy.layers[kBackground]->addChild(background);

    const char* faces[] = {"faces/apple.png", "faces/banana.png", "faces/bell.png", "faces/anchor.png"};
    for (int i = 0; i < 48; ++i) {
        const int column = i % 6;
        const int row = i / 6;
        engine::Sprite* card = engine::Sprite::create(i % 2 == 0 ? "back.png" : faces[i % 4]);
        card->setScale(70.0f / card->getContentSize().width);
        card->setPosition(45.0f + 78.0f * static_cast<float>(column), 120.0f + 78.0f * static_cast<float>(row));
        const bool turning = i % 6 == 2;  // 8 cards mid-turn
        if (turning) {
            engine::OrbitState orbit;
            orbit.active = true;
            orbit.angleZ = 45.0f;
            card->setOrbit(orbit);
        }
        busy.layers[turning ? kTurningCards : kCards]->addChild(card);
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
    busy.layers[kParticles]->addChild(burst);

    const char* texts[] = {"Level 7", "Time 42", "Score 1230", "Find the row!"};
    for (int i = 0; i < 4; ++i) {
        engine::Label* label = engine::Label::create(texts[i], "font/Bayday.ttf", 24.0f);
        const int column = i % 2;
        const int row = i / 2;
        label->setPosition(120.0f + 240.0f * static_cast<float>(column), 760.0f - 40.0f * static_cast<float>(row));
        busy.layers[kLabels]->addChild(label);
    }
    return busy;
}

// The busy scene on the offscreen platform for the length of one benchmark, in an engine
// context of its own: it goes, textures first, before the platform does.
class BusyFrame {
public:
    BusyFrame() : mPlatform(openOffscreenPlatform()) {
        if (mPlatform) {
            mContext = std::make_unique<engine::EngineContext>(mPlatform.get());
            mScene = buildBusyScene();
            engine::Director::getInstance()->runWithScene(mScene.scene);
            engine::AutoreleasePool::getInstance()->drain();
        }
    }
    ~BusyFrame() { mContext.reset(); }
    explicit operator bool() const { return mPlatform != nullptr; }
    backend::Platform& platform() { return *mPlatform; }
    const BusyScene& scene() const { return mScene; }

private:
    std::unique_ptr<backend::Platform> mPlatform;
    std::unique_ptr<engine::EngineContext> mContext;
    BusyScene mScene;
};

void BM_BusyFrame(benchmark::State& state) {
    BusyFrame frame;
    if (!frame) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->drawScene();
    }
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BusyFrameEngineOnly(benchmark::State& state) {
    BusyFrame frame;
    if (!frame) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->drawScene();  // the textures are made and the scaled copies cached
    // Drawing taken out: a platform that draws nothing stands in for the real one.
    FakePlatform null;
    null.standInFor(frame.platform());
    null.setRecordingDraws(false);
    engine::setCurrentPlatform(&null);
    for (auto _ : state) {
        director->drawScene();
    }
    engine::setCurrentPlatform(&frame.platform());
}
BENCHMARK(BM_BusyFrameEngineOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BusyFrameLayer(benchmark::State& state) {
    BusyFrame frame;
    if (!frame) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    const auto shown = static_cast<std::size_t>(state.range(0));
    for (std::size_t layer = 0; layer < kLayerCount; ++layer) {
        frame.scene().layers[layer]->setVisible(layer == shown);
    }
    state.SetLabel(kLayerNames[shown]);
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->drawScene();
    }
}
BENCHMARK(BM_BusyFrameLayer)
    ->DenseRange(0, kLayerCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Writes the frame as a picture when asked to.
bool writePictureIfAsked() {
    const char* path = std::getenv("CARD_RECALL_FRAME_PICTURE");
    if (path == nullptr || *path == '\0') {
        return true;
    }
    BusyFrame frame;
    return frame && engine::Director::getInstance()->saveScreenshot(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (!writePictureIfAsked()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
