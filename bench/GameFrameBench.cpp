// The real game's costliest moments on its largest shipped level (challenge level 12: a 5 x 6
// grid and a task row of 8), offscreen at 480 x 800 on SDL's software renderer:
//
// - BM_StartLargestLevel: startLevel, from reading the level file to the laid-out board.
// - BM_FirstTouchFrame: the frame right after the first touch, when every card turns at once,
//   broken down into its update (timers and actions), its drawing, the engine's own share of the
//   drawing (a platform that draws nothing) and the drawing of each layer of the game scene.
// - BM_FindFrame: a frame of a find, with its two particle bursts, broken down the same way.
//
// The update is measured on a fresh copy of the moment every time (set up outside the timing);
// the drawing of one moment is measured as often as the benchmark likes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "cards/GameCard.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Platform.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "game/PairResult.h"
#include "levels/Level.h"
#include "support/engine/FakePlatform.h"
#include "support/sdl/OffscreenPlatform.h"

namespace {

namespace backend = engine::backend;
constexpr std::uint32_t kLargestLevel = 11;  // level_12.xml
constexpr double kFrame = 1.0 / 60.0;

// The game booted offscreen with level 12 of a challenge in its preview.
class LargestLevel {
public:
    LargestLevel() : mPlatform(openOffscreenPlatform(480, 800)) {
        if (!mPlatform) {
            return;
        }
        mGame = std::make_unique<GameHost>();
        mGame->open(*mPlatform, {});
        mGame->launch();
        engine::Director* director = engine::Director::getInstance();
        director->replaceScene(GameScene::scene(GameType::createChallenge()));
        director->mainLoop(0.0);
        mScene = dynamic_cast<GameScene*>(director->getRunningScene()->getChildren().front());
        restart();
    }
    // The game goes down before its platform.
    ~LargestLevel() { mGame.reset(); }
    explicit operator bool() const { return mScene != nullptr; }
    backend::Platform& platform() { return *mPlatform; }
    GameScene& scene() { return *mScene; }

    // Level 12 again, in its preview, drawn once.
    void restart() {
        mScene->setNextLevelId(kLargestLevel);
        mScene->startLevel();
        engine::Director::getInstance()->mainLoop(0.0);
    }
    // The first touch: every card starts its turn, one frame passes.
    void firstTouch() {
        mScene->startGame();
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    // After the turns, a right tap on the grid card of the first task card's face: its mark
    // and the two bursts come up; a few frames pass.
    void find() {
        // A card that still turns cannot be checked: the turns end first, frame by frame.
        for (int i = 0; i < 40; ++i) {
            engine::Director::getInstance()->mainLoop(kFrame);
        }
        auto* task = static_cast<GameCard*>(mScene->getTaskList()->objectAtIndex(0));
        for (engine::Ref* object : *mScene->getLevel()->getCards()) {
            auto* card = static_cast<GameCard*>(object);
            if (card->getTop() == task->getTop()) {
                PairResult::checkResult(card);
                break;
            }
        }
        for (int i = 0; i < 6; ++i) {
            engine::Director::getInstance()->mainLoop(kFrame);
        }
    }

private:
    std::unique_ptr<backend::Platform> mPlatform;
    std::unique_ptr<GameHost> mGame;
    GameScene* mScene = nullptr;
};

void BM_StartLargestLevel(benchmark::State& state) {
    LargestLevel level;
    if (!level) {
        state.SkipWithError("no game");
        return;
    }
    for (auto _ : state) {
        level.scene().setNextLevelId(kLargestLevel);
        level.scene().startLevel();
        state.PauseTiming();
        engine::AutoreleasePool::getInstance()->drain();
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(level.scene().getLevel()->getCards()->count());
}
BENCHMARK(BM_StartLargestLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

enum Part { kUpdate, kDraw, kEngineOnly, kBackground, kParticles, kCards, kTop, kPartCount };
const char* const kPartNames[kPartCount] = {
    "update",      "draw",         "engine's own drawing work", "draw: background", "draw: particles",
    "draw: cards", "draw: top bar"};
const int kLayerOf[kPartCount] = {
    -1, -1, -1, GameScene::kBackgroundLayer, GameScene::kParticleLayer, GameScene::kCardLayer, GameScene::kTopLayer};

void measureMoment(benchmark::State& state, void (LargestLevel::*moment)()) {
    LargestLevel level;
    if (!level) {
        state.SkipWithError("no game");
        return;
    }
    const auto part = static_cast<Part>(state.range(0));
    state.SetLabel(kPartNames[part]);
    engine::Director* director = engine::Director::getInstance();
    if (part == kUpdate) {
        for (auto _ : state) {
            state.PauseTiming();
            level.restart();
            if (moment == &LargestLevel::find) {
                level.firstTouch();
                level.find();
            } else {
                level.scene().startGame();
            }
            state.ResumeTiming();
            director->passIdleTime(kFrame);  // timers and actions of one frame
        }
        return;
    }
    level.restart();
    level.firstTouch();
    if (moment == &LargestLevel::find) {
        level.find();
    }
    if (kLayerOf[part] >= 0) {
        for (int tag : {GameScene::kBackgroundLayer, GameScene::kParticleLayer, GameScene::kCardLayer,
                        GameScene::kTopLayer, GameScene::kMenuLayer}) {
            if (engine::Node* layer = level.scene().getChildByTag(tag)) {
                layer->setVisible(tag == kLayerOf[part]);
            }
        }
    }
    // Drawing taken out: a platform that draws nothing stands in for the real one.
    FakePlatform null;
    null.standInFor(level.platform());
    null.setRecordingDraws(false);
    if (part == kEngineOnly) {
        director->drawScene();  // every picture made and every scaled copy kept first
        engine::setCurrentPlatform(&null);
    }
    for (auto _ : state) {
        director->drawScene();
    }
    engine::setCurrentPlatform(&level.platform());
}

// The update is timed in a fixed number of rounds: each needs its moment set up afresh, untimed.
void BM_FirstTouchFrame(benchmark::State& state) { measureMoment(state, &LargestLevel::firstTouch); }
BENCHMARK(BM_FirstTouchFrame)
    ->Arg(kUpdate)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstTouchFrame)
    ->DenseRange(kDraw, kPartCount - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FindFrame(benchmark::State& state) { measureMoment(state, &LargestLevel::find); }
BENCHMARK(BM_FindFrame)
    ->Arg(kUpdate)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FindFrame)
    ->DenseRange(kDraw, kPartCount - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
