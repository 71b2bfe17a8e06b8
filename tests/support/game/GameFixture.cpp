/*
 * Starts the game's services on the fake platform before each test and takes them down after it;
 * the helpers between put a scene on, play frames, send touches and supply level files. Most of
 * them act through the one Director, so a scene must be running before touches or time can reach
 * it. Touches and the back key are dispatched at once, while time passes only through advance.
 * useLevelFiles moves the assets root, so levels read before it come from the shipped files.
 */
#include "support/game/GameFixture.h"

#include "app/GameHost.h"

#include <cstdlib>
#include <fstream>

#include "cards/GameCard.h"
#include "common/GlobalUtility.h"
#include "common/ResourceContainer.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "contract/HostContract.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HostBridge.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "game/PairResult.h"
#include "levels/Level.h"
#include "levels/Stage.h"
#include "menus/MenuManager.h"

namespace {
// The host's two methods the game's classes ask for: the banner strip and the score.
struct FixtureHost {
    float bannerHeight = 0.0f;
    // Borrowed from the fixture: the registered method counts through this pointer, so the counter
    // must outlive it.
    int* scoresSubmitted = nullptr;

    void registerMethods() {
        // Copied into locals so that the lambdas hold the values themselves and do not depend on
        // this object. A later change of bannerHeight is therefore not seen by the registered
        // method.
        const float banner = bannerHeight;
        hostcontract::registerHostMethod(hostcontract::kGetAdsHeight,
                                         [banner] { return engine::HostBridge::HostValue(banner); });
        int* submitted = scoresSubmitted;
        hostcontract::registerHostMethod(hostcontract::kSubmitScore, [submitted] {
            ++*submitted;
            return engine::HostBridge::HostValue();
        });
    }
    void attach(engine::Director*) {}
};
}  // namespace

void GameFixture::SetUp() {
    // The services exactly as the application starts them, on a surface of the window's size.
    engine::backend::SurfaceConfig surface;
    surface.pixelWidth = static_cast<int>(windowSize.width);
    surface.pixelHeight = static_cast<int>(windowSize.height);
    surface.offscreen = true;
    mHost = std::make_unique<GameHost>();
    ASSERT_TRUE(mHost->open(platform, {CARD_RECALL_ASSETS_DIR, surface}));
    // The banner height is copied at this point, so a test that wants another one must set it
    // before SetUp runs, like the window size.
    mHost->addServices(std::make_unique<FixtureHost>(FixtureHost{bannerHeight, &scoresSubmitted}));
    ASSERT_TRUE(mHost->startServices());
}

void GameFixture::TearDown() {
    // The host goes first, so that the services are down before the level files they may have read
    // are deleted.
    mHost.reset();
    if (!mLevelRoot.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(mLevelRoot, ignored);  // the links go, not what they point at
    }
}

// Leaves the scene as its own start-up made it. Without a game type this plays a challenge,
// whereas runGameScene falls back to easy practice.
GameScene* GameFixture::playGameScene(GameType* gameType) {
    GameScene* layer = GameScene::create(gameType != nullptr ? gameType : GameType::createChallenge());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    engine::Director::getInstance()->runWithScene(scene);
    return layer;
}

// Starts a scene and then strips it to an empty table, so that a test can lay out just the cards
// and tasks it needs. The clearing has to follow the start, or the start-up's own cards, timer and
// touch areas would remain.
GameScene* GameFixture::runGameScene(GameType* gameType) {
    GameScene* scene = playGameScene(gameType != nullptr ? gameType : GameType::createPractice(PracticeEasy));
    scene->scheduleTimer(false);
    if (Level* level = scene->getLevel()) {
        level->reset();
    }
    PairResult::reset();
    scene->clearChildByTag(GameScene::kCardLayer);
    scene->clearChildByTag(GameScene::kParticleLayer);
    if (engine::Array* tasks = scene->getTaskList()) {
        tasks->removeAllObjects();
    }
    scene->clearTouchAreas();
    return scene;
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
        // Any path with this ending counts, and no slash is asked for before it: "flip.ogg" also
        // counts "cardflip.ogg". Pass enough of the path to tell such files apart.
        if (path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0) {
            ++count;
        }
    }
    return count;
}

void GameFixture::useLevelFiles(const std::map<std::string, std::string>& files) {
    namespace fs = std::filesystem;
    // The root is built once per test; later calls reuse it and replace only the levels.
    if (mLevelRoot.empty()) {
        std::string pattern = (fs::temp_directory_path() / "card-recall-levels-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // mkdtemp has written the real name over the X's, so pattern now holds the path of the new
        // folder.
        mLevelRoot = pattern;
        for (const fs::directory_entry& entry : fs::directory_iterator(CARD_RECALL_ASSETS_DIR)) {
            // The levels are left out because files written through a link would land in the
            // shipped assets. Everything else is linked rather than copied.
            if (entry.path().filename() != "levels") {
                fs::create_directory_symlink(entry.path(), mLevelRoot / entry.path().filename());
            }
        }
    }
    // The levels of an earlier call go, so files is the whole set and not an addition. An ofstream
    // creates no folders, so a name in any subfolder but the two made here would write nothing.
    fs::remove_all(mLevelRoot / "levels");
    fs::create_directories(mLevelRoot / "levels" / "challenge");
    fs::create_directories(mLevelRoot / "levels" / "practice");
    for (const auto& [name, text] : files) {
        std::ofstream(mLevelRoot / "levels" / name) << text;
    }
    engine::FileUtils::getInstance()->setAssetsRoot(mLevelRoot.string());
}

// The card size and back picture are fixed. Faces go in as they are, one element each in the given
// order, so they must not contain quotes or other characters special to XML.
std::string GameFixture::levelFile(unsigned time, unsigned timeUp, unsigned cols, unsigned rows, unsigned difficulty,
                                   const std::vector<std::string>& faces) {
    std::string text = "<level time=\"" + std::to_string(time) + "\" timeup=\"" + std::to_string(timeUp) +
                       "\" cols=\"" + std::to_string(cols) + "\" rows=\"" + std::to_string(rows) +
                       "\" size=\"64\" back=\"back.png\" difficulty=\"" + std::to_string(difficulty) + "\">";
    for (const std::string& face : faces) {
        text += "<line face=\"" + face + "\"/>";
    }
    return text + "</level>";
}

void GameFixture::touchDownAt(const engine::Point& point) {
    engine::Touch* touch = engine::Touch::create(mTouchId, point);
    engine::Director::getInstance()->getTouchDispatcher()->dispatch(engine::TouchPhase::Began, touch);
}

void GameFixture::touchUpAt(const engine::Point& point) {
    engine::Touch* touch = engine::Touch::create(mTouchId, point);
    engine::Director::getInstance()->getTouchDispatcher()->dispatch(engine::TouchPhase::Ended, touch);
    // Down and up share an id and the next touch gets a new one: if the first tap uses 1 for both,
    // the second uses 2. Finish each touch before starting another.
    ++mTouchId;
}

void GameFixture::tapAt(const engine::Point& point) {
    touchDownAt(point);
    touchUpAt(point);
}

engine::Point GameFixture::centreOf(GameCard* card) {
    const engine::Rect rect = card->rect();
    return {rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f};
}

void GameFixture::pressBack() { engine::Director::getInstance()->getKeypadDispatcher()->dispatchBackKey(); }

void GameFixture::startPlay() {
    tapAt(engine::Point(2.0f, windowSize.height - 2.0f));
    // Two half turns give a card time to turn over completely before the test goes on.
    advance(2.0 * GameCard::kHalfTurn);
}

// Nothing is checked here: the scene must have a level, and i must lie within its cards.
GameCard* GameFixture::gridCard(GameScene* scene, std::size_t i) {
    return static_cast<GameCard*>(scene->getLevel()->getCards()->objectAtIndex(i));
}

GameCard* GameFixture::taskCard(GameScene* scene, std::size_t i) {
    return static_cast<GameCard*>(scene->getTaskList()->objectAtIndex(i));
}

GameCard* GameFixture::gridCardWithFace(GameScene* scene, const std::string& face, bool same, GameCard* except) {
    for (engine::Ref* object : *scene->getLevel()->getCards()) {
        auto* card = static_cast<GameCard*>(object);
        // With same false this picks a card of another face, as both sides are then false. Passing
        // the first card of a pair as except finds its partner instead of the card itself.
        if (card != except && (card->getTop() == face) == same) {
            return card;
        }
    }
    // Marks the test as failed without stopping it, so the caller still receives the null.
    ADD_FAILURE() << "no grid card " << (same ? "with" : "without") << " the face " << face;
    return nullptr;
}
