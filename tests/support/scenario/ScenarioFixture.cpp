/*
 * Boots the game on an offscreen SDL surface and plays it by pushing mouse, key and window events
 * into SDL's queue, then running director frames that act on them. What is on the screen is looked
 * up afresh from the running scene at each call, so no scene pointer is kept across a change of
 * scene. The playing helpers share mTapped, the cards tapped since play started: its length is the
 * index of the next task card to answer. boot comes before any of the hands, and startPlay before
 * the helpers that choose cards.
 */
#include "support/scenario/ScenarioFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cards/GameCard.h"
#include "common/ScoreUtility.h"
#include "common/SettingsManager.h"
#include "contract/HostContract.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/HostBridge.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "support/sdl/OffscreenPlatform.h"

namespace sdl = engine::backend::sdltesting;
using engine::Director;
using engine::HostBridge;

void FakeHost::install() {
    using namespace hostcontract;
    // The height is read at each call, through this, so the FakeHost has to stay in place for as
    // long as the game can call it.
    registerHostMethod(kGetAdsHeight, [this] { return HostBridge::HostValue(bannerHeight); });
    // The call brings no score with it, so the host asks the game for the total. When getScore
    // gives no answer nothing is noted, and submitted stays as it was.
    registerHostMethod(kSubmitScore, [this] {
        if (auto total = callNative(kGetScore)) {
            submitted.push_back(*total);
        }
        return HostBridge::HostValue();
    });
    registerHostMethod(kShowLeaderboard, [this] {
        ++leaderboardShown;
        return HostBridge::HostValue();
    });
    // Read once, here: without a leaderboard the method is left unregistered instead of answering
    // false, and changing the flag after boot has no effect.
    if (leaderboard) {
        registerHostMethod(kIsLeaderboardAvailable, [] { return HostBridge::HostValue(true); });
    }
    registerHostMethod(kMoreGames, [this] {
        ++moreGamesShown;
        return HostBridge::HostValue();
    });
}

namespace {
// Forwards to the fixture's own fake host, which the tests read.
struct HostOfFixture {
    FakeHost& host;
    void registerMethods() { host.registerMethods(); }
    void attach(engine::Director* director) { host.attach(director); }
};
}  // namespace

void ScenarioFixture::addHostServices(GameHost& starting) {
    // The game owns only this small forwarder. The counters stay in the fixture's host, where a
    // test can still read them after the game has ended.
    starting.addServices(std::make_unique<HostOfFixture>(HostOfFixture{host}));
}

ScenarioFixture::ScenarioFixture() {
    namespace fs = std::filesystem;
    const char* outer = std::getenv("XDG_DATA_HOME");
    mOuterUserFolder = outer != nullptr ? outer : "";
    std::string pattern =
        ((mOuterUserFolder.empty() ? fs::temp_directory_path() : fs::path(mOuterUserFolder)) / "case-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, hence the mutable buffer. If it fails,
    // mUserFolder stays empty, the environment is left alone and the destructor has nothing to
    // undo.
    if (mkdtemp(pattern.data()) != nullptr) {
        mUserFolder = pattern;
        setenv("XDG_DATA_HOME", mUserFolder.c_str(), 1);
    }
}

ScenarioFixture::~ScenarioFixture() {
    if (mUserFolder.empty()) {
        return;
    }
    // With an error_code, a folder that can't be removed is ignored instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mUserFolder, ignored);
    if (mOuterUserFolder.empty()) {
        unsetenv("XDG_DATA_HOME");
    } else {
        setenv("XDG_DATA_HOME", mOuterUserFolder.c_str(), 1);
    }
}

// The game is opened on the recorder, not on the SDL platform beneath it, so that its sounds are
// counted. Host services go in between open and launch. A failed ASSERT leaves only this function,
// with the game not started.
void ScenarioFixture::boot(int width, int height) {
    std::unique_ptr<engine::backend::Platform> sdlPlatform = openOffscreenPlatform(width, height);
    ASSERT_NE(sdlPlatform, nullptr) << "no offscreen SDL surface";
    platform = std::make_unique<RecordingPlatform>(std::move(sdlPlatform));
    screen = engine::Size(static_cast<float>(width), static_cast<float>(height));
    running = std::make_unique<GameHost>();
    ASSERT_TRUE(running->open(*platform, {assetsRoot, std::nullopt}));
    addHostServices(*running);
    ASSERT_TRUE(running->launch());
    frame();
}

void ScenarioFixture::TearDown() {
    // The game goes down before the platform it ran on.
    running.reset();
    platform.reset();
}

// --- hands ---

namespace {
int pixelX(const engine::Point& point) { return static_cast<int>(point.x); }
}  // namespace

void ScenarioFixture::press(const engine::Point& point) {
    // Mouse positions count down from the top edge while world points count up from the bottom: on
    // an 800 high screen, y 76 is pushed as 724. No frame runs here, so the press waits in the
    // queue.
    sdl::pushMouseButton(sdl::MouseButton::Left, true, pixelX(point), static_cast<int>(screen.height - point.y));
}

void ScenarioFixture::release(const engine::Point& point) {
    sdl::pushMouseButton(sdl::MouseButton::Left, false, pixelX(point), static_cast<int>(screen.height - point.y));
}

void ScenarioFixture::tap(const engine::Point& point) {
    press(point);
    frame();
    release(point);
    frame();
}

void ScenarioFixture::tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size& size = node->getContentSize();
    tap(node->convertToWorldSpace(engine::Point(size.width * 0.5f, size.height * 0.5f)));
}

// The card is noted whether or not the game accepts the tap, so a wrong card also moves mTapped on
// to the next task card.
void ScenarioFixture::tapCard(const GameCard* card) {
    ASSERT_NE(card, nullptr);
    const engine::Rect rect = card->rect();
    tap(engine::Point(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f));
    mTapped.push_back(card);
}

void ScenarioFixture::tapEntry(int id) {
    MenuScene* menu = shownMenu();
    ASSERT_NE(menu, nullptr) << "no menu is shown";
    ASSERT_NE(menu->getMenu(), nullptr);
    engine::Node* entry = menu->getMenu()->getChildByTag(id);
    ASSERT_NE(entry, nullptr) << "the shown menu has no entry " << id;
    tapNode(entry);
}

void ScenarioFixture::backKey() {
    sdl::pushKeyDown(sdl::Key::AndroidBack);
    frame();
}

void ScenarioFixture::escape() {
    sdl::pushKeyDown(sdl::Key::Escape);
    frame();
}

void ScenarioFixture::minimise() {
    sdl::pushWindowChange(sdl::WindowChange::Minimized);
    frame();
}

void ScenarioFixture::restore() {
    sdl::pushWindowChange(sdl::WindowChange::Restored);
    frame();
}

// --- time ---

void ScenarioFixture::frame(double dt) { Director::getInstance()->mainLoop(dt); }

void ScenarioFixture::advance(double seconds, double dt) {
    // Adding a half rounds to the nearest whole frame, so one second at 1/30 gives 30 frames even
    // if the division lands just below 30. Less than half a frame runs none.
    const long frames = static_cast<long>(seconds / dt + 0.5);
    for (long i = 0; i < frames; ++i) {
        frame(dt);
    }
}

// --- the screen ---

namespace {
engine::Node* runningLayer() {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) {
        return nullptr;
    }
    return scene->getChildren().front();
}

// The top bar's label whose text begins with prefix.
std::string topBarText(GameScene* scene, const std::string& prefix) {
    if (scene == nullptr) {
        return "";
    }
    engine::Node* bar = scene->getChildByTag(GameScene::kTopLayer);
    for (engine::Node* child : bar->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            // rfind from position 0 can match only at the start, so this is a prefix test.
            if (label->getString().rfind(prefix, 0) == 0) {
                return label->getString();
            }
        }
    }
    return "";
}
}  // namespace

// Null both when nothing is running and when the front layer is of another type, so tests can use
// it to ask which screen is up.
GameScene* ScenarioFixture::game() const { return dynamic_cast<GameScene*>(runningLayer()); }

GameMenu* ScenarioFixture::mainMenu() const { return dynamic_cast<GameMenu*>(runningLayer()); }

MenuScene* ScenarioFixture::shownMenu() const {
    engine::Node* layer = runningLayer();
    engine::Node* overlay = layer != nullptr ? layer->getChildByTag(MenuManager::kOverlayTag) : nullptr;
    return overlay != nullptr ? dynamic_cast<MenuScene*>(overlay->getChildByTag(MenuManager::kShownMenuTag)) : nullptr;
}

std::vector<std::uint32_t> ScenarioFixture::menuStack() const { return MenuContainer::all(); }

std::string ScenarioFixture::levelText() const {
    const GameScene* scene = game();
    return scene != nullptr && scene->getLevelLabel() != nullptr ? scene->getLevelLabel()->getString() : "";
}

std::string ScenarioFixture::timeText() const { return topBarText(game(), "Time"); }

unsigned ScenarioFixture::clockSeconds() const {
    unsigned minutes = 0;
    unsigned seconds = 0;
    if (std::sscanf(timeText().c_str(), "Time %u : %u", &minutes, &seconds) != 2) {
        // ADD_FAILURE marks the test failed without leaving the function, which the fatal ASSERT
        // macros can't do in one that returns a value; hence the explicit 0.
        ADD_FAILURE() << "no clock on the top bar: \"" << timeText() << "\"";
        return 0;
    }
    return minutes * 60 + seconds;
}

bool ScenarioFixture::soundOn() const { return SettingsManager::prefsById(SettingsManager::kSoundSetting); }

// --- playing ---

void ScenarioFixture::startPlay() {
    ASSERT_NE(game(), nullptr);
    ASSERT_EQ(game()->getGameStatus(), StatusPreview);
    // Cleared before the opening touch, which goes through tap and not tapCard and so is not
    // counted as an answer. On a 480 x 800 screen it lands at (48, 76).
    mTapped.clear();
    // Low on the screen, left of centre: below the grid, clear of the pause button.
    tap(engine::Point(screen.width * 0.1f, screen.height * 0.02f + 60.0f));
    ASSERT_EQ(game()->getGameStatus(), StatusPlaying);
    // Waits past the end of the turn, so that the grid is face up before a test taps a card.
    advance(2.5 * GameCard::kHalfTurn + 0.1, 1.0 / 60.0);
}

// Takes the first unused grid card with the task card's face. With task faces A, B, A the third
// call looks at index 2 and passes over the A tapped first, so the grid's other A is chosen.
void ScenarioFixture::tapRight() {
    GameScene* scene = game();
    ASSERT_NE(scene, nullptr);
    engine::Array* tasks = scene->getTaskList();
    ASSERT_LT(mTapped.size(), tasks->count()) << "every task card is answered";
    auto* task = static_cast<GameCard*>(tasks->objectAtIndex(mTapped.size()));
    for (engine::Ref* object : *scene->getLevel()->getCards()) {
        auto* card = static_cast<GameCard*>(object);
        bool used = false;
        for (const GameCard* tapped : mTapped) {
            used = used || tapped == card;
        }
        if (!used && card->getTop() == task->getTop()) {
            tapCard(card);
            return;
        }
    }
    FAIL() << "no grid card left with the face of task card " << mTapped.size();
}

void ScenarioFixture::playRight() {
    ASSERT_NE(game(), nullptr);
    while (mTapped.size() < game()->getTaskList()->count()) {
        // A failed tapRight adds nothing to mTapped, so without leaving here the loop would never
        // end.
        ASSERT_NO_FATAL_FAILURE(tapRight());
    }
}

// At least one task card must still be unanswered. The tap is noted like a right one, so a
// following tapRight goes for the task card after this one.
void ScenarioFixture::tapWrong() {
    GameScene* scene = game();
    ASSERT_NE(scene, nullptr);
    auto* task = static_cast<GameCard*>(scene->getTaskList()->objectAtIndex(mTapped.size()));
    for (engine::Ref* object : *scene->getLevel()->getCards()) {
        auto* card = static_cast<GameCard*>(object);
        if (card->getTop() != task->getTop()) {
            tapCard(card);
            return;
        }
    }
    FAIL() << "every grid card has the next task card's face";
}
