// The whole game with the desktop host's own methods, played as a player would: challenge
// levels won and then found on the leaderboard, and the game played by keys alone (a challenge
// level and a dialog), while a player who only touches never sees the keyboard's highlight.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "HostServices.h"
#include "LeaderboardOverlay.h"
#include "NoticeOverlay.h"
#include "cards/GameCard.h"
#include "cards/TiledSpriteButton.h"
#include "common/LocalizedString.h"
#include "common/ScoreUtility.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Array.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/KeyboardNavigator.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "support/scenario/ScenarioFixture.h"

namespace {

namespace fs = std::filesystem;
namespace sdl = engine::backend::sdltesting;
using engine::Director;
using engine::KeyboardNavigator;
using Ids = std::vector<std::uint32_t>;

// Runs the scenario fixture with the desktop's real services and adds a player who uses keys. The
// key helpers build on each other: key sends one press, highlight steers with the arrows until a
// node is reached, choose presses Return on it, and playRightByKeys chooses a level's cards in
// order. A test calls bootWithHost instead of boot to get the real services; without it, services
// stays null.
class HostScenario : public ScenarioFixture {
protected:
    // Not owned: the game's host services (GameHost keeps them), once booted with them.
    HostServices* services = nullptr;
    bool withHost = false;
    // In the case's own per-user folder (made before the members).
    fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "host-scenario";

    // The game with the desktop's leaderboard, banner and more-games page instead of a fake.
    void bootWithHost(int width = 480, int height = 800) {
        // Set before boot, because addHostServices looks at it while the game is starting.
        withHost = true;
        boot(width, height);
    }
    void addHostServices(GameHost& starting) override {
        if (!withHost) {
            ScenarioFixture::addHostServices(starting);
            return;
        }
        // The folder must exist before the leaderboard is used. Tests may have recorded runs in it
        // before booting, and the services are given the same path so that those runs appear in
        // the list.
        fs::create_directories(folder);
        HostServiceSettings settings;
        settings.moreGamesUrl = "https://example.org/more";
        useGameTexts(settings, localizedString);
        // Assigned after useGameTexts, so this hint stands whatever that call put into the
        // settings.
        settings.closeHint = localizedString("close.click");
        services = &starting.addServices(
            std::make_unique<HostServices>(*platform, settings, Leaderboard::pathInFolder(folder.string())));
    }

    // --- keys ---
    void key(sdl::Key k) {
        // The press is only queued here; the frame that follows delivers it, so callers can check
        // its effect as soon as key returns.
        sdl::pushKeyDown(k);
        frame();
    }
    static engine::Node* highlighted() { return Director::getInstance()->getKeyboardNavigator()->highlighted(); }
    // Collected afresh from the running scene on each call, since what can be reached changes with
    // the screen: grid cards drop out while the pause dialog is up.
    static std::vector<engine::FocusTarget> targets() {
        std::vector<engine::Node*> roots{Director::getInstance()->getRunningScene()};
        return KeyboardNavigator::targets(roots, *Director::getInstance()->getTouchDispatcher());
    }
    // Gives null when the keys cannot reach the node now. The result points into a static list
    // that the next call replaces, so it must be used or copied before targetOf is called again;
    // highlight copies each box for that reason.
    static const engine::FocusTarget* targetOf(const engine::Node* node) {
        static std::vector<engine::FocusTarget> now;
        now = targets();
        for (const auto& target : now) {
            if (target.node == node) {
                return &target;
            }
        }
        return nullptr;
    }
    // Moves the highlight onto node with the arrow keys alone, each press towards it.
    void highlight(const engine::Node* node) {
        ASSERT_NE(targetOf(node), nullptr) << "not something the keys can reach now";
        // Covers both no highlight at all and one left on a node that is no longer a target, for
        // example after the screen has changed.
        if (highlighted() == nullptr || targetOf(highlighted()) == nullptr) {
            key(sdl::Key::Down);  // the first key shows where the highlight is
        }
        ASSERT_NE(targetOf(highlighted()), nullptr);
        // The limit turns a layout where the arrows go round in circles into a failed test instead
        // of an endless loop.
        for (int presses = 0; presses < 40 && highlighted() != node; ++presses) {
            const engine::Rect from = targetOf(highlighted())->box;
            const engine::Rect to = targetOf(node)->box;
            // The axis with the greater distance is tried first, and a tie goes to the horizontal.
            // From a centre at (100, 400) to one at (300, 350), dx is 200 and dy is -50, so Right
            // is pressed, and Down only if Right moved nothing. Heights grow upwards, hence Up for
            // a positive dy.
            const float dx = to.getMidX() - from.getMidX();
            const float dy = to.getMidY() - from.getMidY();
            const sdl::Key horizontal = dx > 0 ? sdl::Key::Right : sdl::Key::Left;
            const sdl::Key vertical = dy > 0 ? sdl::Key::Up : sdl::Key::Down;
            const engine::Node* before = highlighted();
            key(std::fabs(dx) >= std::fabs(dy) ? horizontal : vertical);
            // Without the second try, a blocked direction would be pressed again unchanged until
            // the limit ran out.
            if (highlighted() == before) {  // nothing that way on this axis: the other one
                key(std::fabs(dx) >= std::fabs(dy) ? vertical : horizontal);
            }
        }
        ASSERT_EQ(highlighted(), node) << "the arrows never reached it";
    }
    void choose(const engine::Node* node) {
        // A fatal assertion leaves only the function it stands in. The wrapper passes the failure
        // on, so Return is not pressed on whatever node the highlight stopped at.
        ASSERT_NO_FATAL_FAILURE(highlight(node));
        key(sdl::Key::Return);
    }
    engine::Node* entry(int id) const {
        MenuScene* menu = shownMenu();
        return menu != nullptr && menu->getMenu() != nullptr ? menu->getMenu()->getChildByTag(id) : nullptr;
    }
    // Finds the level's task row in the grid, card by card, by keys.
    void playRightByKeys() {
        // Cards already chosen are remembered by address because a task row can ask for the same
        // top more than once: two equal tasks need two different cards from the grid.
        std::vector<const GameCard*> used;
        engine::Array* tasks = game()->getTaskList();
        for (std::size_t k = 0; k < tasks->count(); ++k) {
            auto* task = static_cast<GameCard*>(tasks->objectAtIndex(k));
            const GameCard* pick = nullptr;
            for (engine::Ref* object : *game()->getLevel()->getCards()) {
                auto* card = static_cast<GameCard*>(object);
                // The first unused match is kept. The casts above rely on both arrays holding
                // nothing but GameCard objects.
                if (pick == nullptr && card->getTop() == task->getTop() &&
                    std::find(used.begin(), used.end(), card) == used.end()) {
                    pick = card;
                }
            }
            ASSERT_NE(pick, nullptr);
            used.push_back(pick);
            ASSERT_NO_FATAL_FAILURE(choose(pick));
        }
    }
};

TEST_F(HostScenario, LeaderboardAfterThreeWonChallengeLevelsMarksTheRunJustPlayed) {
    fs::create_directories(folder);
    const std::string path = Leaderboard::pathInFolder(folder.string());
    // Written before the game boots, each with a fixed clock in place of the real time; the second
    // clock is 500000 higher, so the order of the two runs is settled.
    Leaderboard(path, [] { return std::int64_t{1766000000}; }).record(2400);  // earlier sessions
    Leaderboard(path, [] { return std::int64_t{1766500000}; }).record(350);
    bootWithHost();
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    for (int level = 1; level <= 3; ++level) {
        startPlay();
        playRight();
        // The next-level menu comes up only after the wait at the end of a level, so time is moved
        // just past it.
        advance(GameScene::kEndOfLevelWait + 0.1);
        ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu}) << "level " << level;
        // Entry 1 leads on to levels 2 and 3. After the third level entry 0 ends the run, and the
        // score read below covers all three levels.
        tapEntry(level < 3 ? 1 : 0);  // next level; after the third, the main menu
    }
    ASSERT_NE(mainMenu(), nullptr);
    const std::int32_t total = static_cast<std::int32_t>(ScoreUtility::getScore());
    ASSERT_GT(total, 0);

    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kHighScoresEntry));
    LeaderboardOverlay* overlay = services->overlay();
    ASSERT_TRUE(overlay->isShowing()) << "the high-scores entry shows the host's leaderboard";
    const auto lines = overlay->linesShown();
    // Two earlier runs and this one make three rows, and with the title and the hint five lines.
    // An entry per level would give five rows and seven lines.
    ASSERT_EQ(lines.size(), 5u) << "title, three runs, the hint: one entry for the run, not one per level";
    // The total has to begin at the fourth character of the row, so a change to what is printed
    // before the score needs a change here.
    EXPECT_EQ(overlay->markedRow().find(std::to_string(total)), 3u) << overlay->markedRow();
    // Saved while the list is still open, since the next step closes it.
    const fs::path picture = fs::path(CARD_RECALL_BINARY_DIR) / "samples" / "leaderboard-after-three-levels.png";
    fs::create_directories(picture.parent_path());
    EXPECT_TRUE(Director::getInstance()->saveScreenshot(picture.string()));

    backKey();
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_FALSE(Director::getInstance()->isEnded()) << "Escape closed the list, not the game";
    ASSERT_NE(mainMenu(), nullptr);
}

TEST_F(HostScenario, AChallengeLevelPlayedByKeysAlone) {
    bootWithHost();
    EXPECT_EQ(highlighted(), nullptr);
    key(sdl::Key::Down);
    EXPECT_EQ(highlighted(), mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry))
        << "the first key shows the highlight on the top entry";
    // The key before this one revealed the highlight without choosing anything, so it takes a
    // second press to enter the challenge.
    key(sdl::Key::Return);
    ASSERT_NE(game(), nullptr) << "Enter chose the challenge";
    EXPECT_EQ(game()->getGameStatus(), StatusPreview);

    key(sdl::Key::Right);
    EXPECT_EQ(game()->getGameStatus(), StatusPlaying) << "the first key in a level is the touch that starts play";
    ASSERT_NE(highlighted(), nullptr);
    EXPECT_NE(dynamic_cast<GameCard*>(highlighted()), nullptr) << "and shows the highlight on a grid card";
    // Expressed through the card's own constant, so the pause before the first choice keeps pace
    // if the length of a turn is changed. The small steps let the frames in between run as well.
    advance(2.5 * GameCard::kHalfTurn + 0.1, 1.0 / 60.0);

    ASSERT_NO_FATAL_FAILURE(playRightByKeys());
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu}) << "the level was won by keys";
    // Choosing from the dialog also shows that the highlight can leave the grid: the last chosen
    // card is no target here, so highlight has to bring it onto the menu first.
    ASSERT_NO_FATAL_FAILURE(choose(entry(1)));  // "next.level"
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(levelText(), "Level 2");

    key(sdl::Key::Return);
    EXPECT_EQ(game()->getGameStatus(), StatusPlaying) << "Enter starts play too, and taps nothing";
}

TEST_F(HostScenario, ThePauseDialogByKeysAlone) {
    bootWithHost();
    // Return is pressed three times with three effects: it reveals the highlight, then chooses the
    // entry, then starts the level. Dropping one would leave the test a step behind.
    key(sdl::Key::Return);  // shows the highlight on the challenge entry
    key(sdl::Key::Return);
    ASSERT_NE(game(), nullptr);
    key(sdl::Key::Return);  // starts play
    advance(2.5 * GameCard::kHalfTurn + 0.1, 1.0 / 60.0);

    ASSERT_NO_FATAL_FAILURE(choose(game()->getPauseButton()));
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    EXPECT_FALSE(game()->getActive());
    // The cast gives null for anything that is not a grid card, so the dialog's own entries pass
    // and a card among the targets fails.
    for (const auto& target : targets()) {
        EXPECT_EQ(dynamic_cast<GameCard*>(target.node), nullptr) << "no grid card is reachable under the dialog";
    }
    // Moves about inside the dialog before choosing, so that "continue" is reached from wherever
    // these two presses leave the highlight.
    key(sdl::Key::Down);
    key(sdl::Key::Up);
    ASSERT_NO_FATAL_FAILURE(choose(entry(1)));  // "continue"
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_TRUE(game()->getActive()) << "back in the level";
    EXPECT_EQ(game()->getGameStatus(), StatusPlaying);
}

TEST_F(HostScenario, APlayerWhoOnlyTouchesNeverSeesTheHighlight) {
    bootWithHost();
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    tapEntry(1);
    // By now a level has been won and the next one opened by touch alone, which covers the main
    // menu, the grid and a dialog.
    EXPECT_EQ(highlighted(), nullptr);

    key(sdl::Key::Left);  // the player reaches for the keys once...
    EXPECT_NE(highlighted(), nullptr);
    EXPECT_EQ(game()->getGameStatus(), StatusPlaying) << "the key started play";
    // The touch comes while the highlight is visible, which the check above made sure of;
    // otherwise the null afterwards would prove nothing.
    tap(engine::Point(screen.width * 0.1f, 60.0f));  // ...and touches again
    EXPECT_EQ(highlighted(), nullptr) << "a touch puts the highlight away";
}

}  // namespace

// Pictures of the host's screens for people to look at, written only when
// CARD_RECALL_SCREENS_DIR names a folder (tools/render-screens.sh sets it), at the size
// CARD_RECALL_SCREENS_SIZE gives ("480x800" when unset).
TEST_F(HostScenario, ScreensOfTheHighScoresAndANotice) {
    const char* screens = std::getenv("CARD_RECALL_SCREENS_DIR");
    // An empty variable counts as unset, here and for the size and language below.
    if (screens == nullptr || *screens == '\0') {
        GTEST_SKIP() << "set CARD_RECALL_SCREENS_DIR to write the pictures";
    }
    std::string size = "480x800";
    if (const char* asked = std::getenv("CARD_RECALL_SCREENS_SIZE"); asked != nullptr && *asked != '\0') {
        size = asked;
    }
    int width = 0;
    int height = 0;
    // Both numbers must be read: "480" alone yields 1 and stops the test before the game boots.
    ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << size;
    std::string suffix;
    if (const char* language = std::getenv("CARD_RECALL_SCREENS_LANG"); language != nullptr && *language != '\0') {
        // The language is set before booting because addHostServices fetches the services' texts
        // at that point. The file name carries what setLanguage returns, not the text that was
        // asked for.
        suffix = std::string("-") + setLanguage(language);
    }
    auto shoot = [&](const std::string& name) {
        // With the default size and no language, "high-scores" becomes "high-scores-480x800.png".
        // The size is used as it was given, so sets of pictures in different sizes can share a
        // folder.
        const fs::path path = fs::path(screens) / (name + "-" + size + suffix + ".png");
        EXPECT_TRUE(Director::getInstance()->saveScreenshot(path.string())) << path;
    };
    fs::create_directories(folder);
    const std::string path = Leaderboard::pathInFolder(folder.string());
    // Gives the pictured list two older runs beside the one about to be played.
    Leaderboard(path, [] { return std::int64_t{1766000000}; }).record(2400);  // earlier sessions
    Leaderboard(path, [] { return std::int64_t{1766500000}; }).record(350);
    ASSERT_NO_FATAL_FAILURE(bootWithHost(width, height));
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    tapEntry(0);  // the main menu
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kHighScoresEntry));
    ASSERT_TRUE(services->overlay()->isShowing());
    advance(0.2);
    shoot("high-scores");
    backKey();

    // "More games" on a desktop with no URL opener at all.
    const fs::path empty = folder / "no-opener";
    fs::create_directories(empty);
    // With PATH naming just an empty folder, no program can be found by its bare name, which
    // brings up the notice. PATH is not put back, so anything in this process that needs it must
    // come before this line.
    setenv("PATH", empty.c_str(), 1);
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kMoreGamesEntry));
    ASSERT_TRUE(services->notice()->isShowing());
    advance(0.2);
    shoot("notice");
    backKey();
}
