// The whole game with the desktop host's own methods, played as a player would: challenge
// levels won and then found on the leaderboard, and the game played by keys alone (a challenge
// level and a dialog), while a player who only touches never sees the keyboard's highlight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "HostServices.h"
#include "LeaderboardOverlay.h"
#include "NoticeOverlay.h"
#include "cards/GameCard.h"
#include "cards/TiledSpriteButton.h"
#include "common/Language.h"
#include "common/LocalizedString.h"
#include "common/ScoreUtility.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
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

class HostScenario : public ScenarioFixture {
protected:
    // Not owned: the game's host services (GameHost keeps them), once booted with them.
    HostServices* services = nullptr;
    bool withHost = false;
    // In the case's own per-user folder (made before the members).
    fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "host-scenario";

    // The game with the desktop's leaderboard, banner and more-games page instead of a fake.
    void bootWithHost(int width = 480, int height = 800) {
        withHost = true;
        boot(width, height);
    }
    void addHostServices(GameHost& starting) override {
        if (!withHost) {
            ScenarioFixture::addHostServices(starting);
            return;
        }
        fs::create_directories(folder);
        HostServiceSettings settings;
        settings.moreGamesUrl = "https://example.org/more";
        useGameTexts(settings, localizedString);
        settings.closeHint = localizedString("close.click");
        services = &starting.addServices(
            std::make_unique<HostServices>(*platform, settings, Leaderboard::pathInFolder(folder.string())));
    }

    // --- keys ---
    void key(sdl::Key k) {
        sdl::pushKeyDown(k);
        frame();
    }
    static engine::Node* highlighted() { return Director::getInstance()->getKeyboardNavigator()->highlighted(); }
    static std::vector<engine::FocusTarget> targets() {
        std::vector<engine::Node*> roots{Director::getInstance()->getRunningScene()};
        return KeyboardNavigator::targets(roots, *Director::getInstance()->getTouchDispatcher());
    }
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
        if (highlighted() == nullptr || targetOf(highlighted()) == nullptr) {
            key(sdl::Key::Down);  // the first key shows where the highlight is
        }
        ASSERT_NE(targetOf(highlighted()), nullptr);
        for (int presses = 0; presses < 40 && highlighted() != node; ++presses) {
            const engine::Rect from = targetOf(highlighted())->box;
            const engine::Rect to = targetOf(node)->box;
            const float dx = to.getMidX() - from.getMidX();
            const float dy = to.getMidY() - from.getMidY();
            const sdl::Key horizontal = dx > 0 ? sdl::Key::Right : sdl::Key::Left;
            const sdl::Key vertical = dy > 0 ? sdl::Key::Up : sdl::Key::Down;
            const engine::Node* before = highlighted();
            key(std::fabs(dx) >= std::fabs(dy) ? horizontal : vertical);
            if (highlighted() == before) {  // nothing that way on this axis: the other one
                key(std::fabs(dx) >= std::fabs(dy) ? vertical : horizontal);
            }
        }
        ASSERT_EQ(highlighted(), node) << "the arrows never reached it";
    }
    void choose(const engine::Node* node) {
        ASSERT_NO_FATAL_FAILURE(highlight(node));
        key(sdl::Key::Return);
    }
    engine::Node* entry(int id) const {
        MenuScene* menu = shownMenu();
        return menu != nullptr && menu->getMenu() != nullptr ? menu->getMenu()->getChildByTag(id) : nullptr;
    }
    // Finds the level's task row in the grid, card by card, by keys.
    void playRightByKeys() {
        std::vector<const GameCard*> used;
        engine::Array* tasks = game()->getTaskList();
        for (std::size_t k = 0; k < tasks->count(); ++k) {
            auto* task = static_cast<GameCard*>(tasks->objectAtIndex(k));
            const GameCard* pick = nullptr;
            for (engine::Ref* object : *game()->getLevel()->getCards()) {
                auto* card = static_cast<GameCard*>(object);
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
    Leaderboard(path, [] { return std::int64_t{1766000000}; }).record(2400);  // earlier sessions
    Leaderboard(path, [] { return std::int64_t{1766500000}; }).record(350);
    bootWithHost();
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    for (int level = 1; level <= 3; ++level) {
        startPlay();
        playRight();
        advance(GameScene::kEndOfLevelWait + 0.1);
        ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu}) << "level " << level;
        tapEntry(level < 3 ? 1 : 0);  // next level; after the third, the main menu
    }
    ASSERT_NE(mainMenu(), nullptr);
    const std::int32_t total = static_cast<std::int32_t>(ScoreUtility::getScore());
    ASSERT_GT(total, 0);

    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kHighScoresEntry));
    LeaderboardOverlay* overlay = services->overlay();
    ASSERT_TRUE(overlay->isShowing()) << "the high-scores entry shows the host's leaderboard";
    const auto lines = overlay->linesShown();
    ASSERT_EQ(lines.size(), 5u) << "title, three runs, the hint: one entry for the run, not one per level";
    EXPECT_EQ(overlay->markedRow().find(std::to_string(total)), 3u) << overlay->markedRow();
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
    key(sdl::Key::Return);
    ASSERT_NE(game(), nullptr) << "Enter chose the challenge";
    EXPECT_EQ(game()->getGameStatus(), StatusPreview);

    key(sdl::Key::Right);
    EXPECT_EQ(game()->getGameStatus(), StatusPlaying) << "the first key in a level is the touch that starts play";
    ASSERT_NE(highlighted(), nullptr);
    EXPECT_NE(dynamic_cast<GameCard*>(highlighted()), nullptr) << "and shows the highlight on a grid card";
    advance(2.5 * GameCard::kHalfTurn + 0.1, 1.0 / 60.0);

    ASSERT_NO_FATAL_FAILURE(playRightByKeys());
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu}) << "the level was won by keys";
    ASSERT_NO_FATAL_FAILURE(choose(entry(1)));  // "next.level"
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(levelText(), "Level 2");

    key(sdl::Key::Return);
    EXPECT_EQ(game()->getGameStatus(), StatusPlaying) << "Enter starts play too, and taps nothing";
}

TEST_F(HostScenario, ThePauseDialogByKeysAlone) {
    bootWithHost();
    key(sdl::Key::Return);  // shows the highlight on the challenge entry
    key(sdl::Key::Return);
    ASSERT_NE(game(), nullptr);
    key(sdl::Key::Return);  // starts play
    advance(2.5 * GameCard::kHalfTurn + 0.1, 1.0 / 60.0);

    ASSERT_NO_FATAL_FAILURE(choose(game()->getPauseButton()));
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    EXPECT_FALSE(game()->getActive());
    for (const auto& target : targets()) {
        EXPECT_EQ(dynamic_cast<GameCard*>(target.node), nullptr) << "no grid card is reachable under the dialog";
    }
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
    EXPECT_EQ(highlighted(), nullptr);

    key(sdl::Key::Left);  // the player reaches for the keys once...
    EXPECT_NE(highlighted(), nullptr);
    EXPECT_EQ(game()->getGameStatus(), StatusPlaying) << "the key started play";
    tap(engine::Point(screen.width * 0.1f, 60.0f));  // ...and touches again
    EXPECT_EQ(highlighted(), nullptr) << "a touch puts the highlight away";
}

}  // namespace

// Pictures of the host's screens for people to look at, written only when
// CARD_RECALL_SCREENS_DIR names a folder (tools/render-screens.sh sets it), at the size
// CARD_RECALL_SCREENS_SIZE gives ("480x800" when unset).
TEST_F(HostScenario, ScreensOfTheHighScoresAndANotice) {
    const char* screens = std::getenv("CARD_RECALL_SCREENS_DIR");
    if (screens == nullptr || *screens == '\0') {
        GTEST_SKIP() << "set CARD_RECALL_SCREENS_DIR to write the pictures";
    }
    std::string size = "480x800";
    if (const char* asked = std::getenv("CARD_RECALL_SCREENS_SIZE"); asked != nullptr && *asked != '\0') {
        size = asked;
    }
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << size;
    std::string suffix;
    if (const char* language = std::getenv("CARD_RECALL_SCREENS_LANG"); language != nullptr && *language != '\0') {
        suffix = std::string("-") + setLanguage(language);
    }
    auto shoot = [&](const std::string& name) {
        const fs::path path = fs::path(screens) / (name + "-" + size + suffix + ".png");
        EXPECT_TRUE(Director::getInstance()->saveScreenshot(path.string())) << path;
    };
    fs::create_directories(folder);
    const std::string path = Leaderboard::pathInFolder(folder.string());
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
    setenv("PATH", empty.c_str(), 1);
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kMoreGamesEntry));
    ASSERT_TRUE(services->notice()->isShowing());
    advance(0.2);
    shoot("notice");
    backKey();
}

namespace {

class ProgressScenario : public HostScenario {
protected:
    std::string historyPath() const { return RunHistory::pathInFolder(folder.string()); }
    void tapPoint(const engine::Rect& r) { tap(engine::Point(r.getMidX(), r.getMidY())); }
};

TEST_F(ProgressScenario, RunsAndPracticeLevelsAreRecordedAsTheyEndAndShownOnTheProgressPage) {
    fs::remove_all(folder);
    bootWithHost();
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    std::vector<std::int32_t> seconds;
    for (int level = 1; level <= 2; ++level) {
        startPlay();
        playRight();
        seconds.push_back(static_cast<std::int32_t>(game()->getCountTime()));
        advance(GameScene::kEndOfLevelWait + 0.1);
        tapEntry(1);  // the next level
    }
    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
    EXPECT_TRUE(services->history().read().runs.empty()) << "a lost level tried again goes on with the run";
    tapEntry(1);  // try again: the same run
    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.1);
    const std::int32_t total = static_cast<std::int32_t>(ScoreUtility::getScore());
    tapEntry(0);  // lost, and left for the main menu
    ASSERT_NE(mainMenu(), nullptr);

    RunHistoryData data = services->history().read();
    ASSERT_EQ(data.runs.size(), 1u);
    EXPECT_EQ(data.runs[0].total, total);
    EXPECT_EQ(data.runs[0].levelReached, 3);
    EXPECT_EQ(data.runs[0].secondsLeft, seconds);
    EXPECT_EQ(total, (seconds[0] + seconds[1]) * 10);

    // A run left from the pause dialog before it won anything, and a practice level each way.
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    escape();
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    tapEntry(0);
    ASSERT_NE(mainMenu(), nullptr);
    for (const bool win : {true, false}) {
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
        tapEntry(2);  // "practice.hard"
        startPlay();
        if (win) {
            playRight();
        } else {
            tapWrong();
        }
        advance(GameScene::kEndOfLevelWait + 0.1);
        backKey();
        ASSERT_NE(mainMenu(), nullptr);
    }
    data = services->history().read();
    ASSERT_EQ(data.runs.size(), 2u);
    EXPECT_EQ(data.runs[1].total, 0);
    EXPECT_EQ(data.runs[1].levelReached, 1);
    EXPECT_TRUE(data.runs[1].secondsLeft.empty());
    EXPECT_EQ(data.practice.won, (std::array<std::uint32_t, 3>{0, 0, 1}));
    EXPECT_EQ(data.practice.lost, (std::array<std::uint32_t, 3>{0, 0, 1}));

    // The page: by the arrow keys, and by a tap on the other page's tab.
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kHighScoresEntry));
    LeaderboardOverlay* overlay = services->overlay();
    ASSERT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->page(), LeaderboardOverlay::Page::Scores);
    key(sdl::Key::Right);
    ASSERT_EQ(overlay->page(), LeaderboardOverlay::Page::Progress);
    const auto lines = overlay->linesShown();
    auto shows = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(shows("Runs played: 2"));
    EXPECT_TRUE(shows("Best total: " + std::to_string(total)));
    EXPECT_TRUE(shows("Furthest level: 3"));
    EXPECT_TRUE(shows("Easy 0 / 0   Normal 0 / 0   Hard 1 / 1"));
    EXPECT_EQ(overlay->chartPoints().size(), 2u);
    EXPECT_EQ(overlay->chartBest(), std::optional<std::size_t>(0));
    key(sdl::Key::Right);
    EXPECT_EQ(overlay->page(), LeaderboardOverlay::Page::Progress) << "no page past the last";
    tapPoint(overlay->otherTab());
    ASSERT_TRUE(overlay->isShowing()) << "a tap on the tab turns the page and closes nothing";
    EXPECT_EQ(overlay->page(), LeaderboardOverlay::Page::Scores);
    tapPoint(overlay->otherTab());
    EXPECT_EQ(overlay->page(), LeaderboardOverlay::Page::Progress);
    tap(engine::Point(overlay->panel().getMidX(), overlay->panel().getMidY()));
    EXPECT_FALSE(overlay->isShowing()) << "a tap anywhere else closes it, as before";
}

TEST_F(ProgressScenario, ARunUnderWayWhenTheGameIsClosedIsRecordedAsLeft) {
    fs::remove_all(folder);
    bootWithHost();
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    startPlay();
    playRight();
    const auto seconds = static_cast<std::int32_t>(game()->getCountTime());
    advance(GameScene::kEndOfLevelWait + 0.1);
    tapEntry(1);  // on to level 2, and the window closes during its preview
    advance(0.5);
    running->finish();
    const RunHistoryData data = RunHistory(historyPath()).read();
    ASSERT_EQ(data.runs.size(), 1u);
    EXPECT_EQ(data.runs[0].levelReached, 2);
    EXPECT_EQ(data.runs[0].secondsLeft, std::vector<std::int32_t>{seconds});
    EXPECT_EQ(data.runs[0].total, seconds * 10);
}

// Forty runs of a player getting better, on a small phone, in every language: the pictures are
// looked at, and the page keeps everything inside its panel and the panel on the screen.
class ProgressPage : public ProgressScenario, public testing::WithParamInterface<const char*> {};

TEST_P(ProgressPage, FortyRunsOnASmallPhone) {
    ASSERT_STREQ(setLanguage(GetParam()), GetParam());
    fs::remove_all(folder);
    fs::create_directories(folder);
    RunHistoryData data;
    for (std::int32_t i = 0; i < 40; ++i) {
        const std::int32_t won = std::min(12, 2 + i / 4 + (i % 3));
        std::vector<std::int32_t> seconds;
        for (std::int32_t level = 0; level < won; ++level) {
            seconds.push_back(4 + (i * 7 + level * 5) % (9 + 2 * level));
        }
        std::int32_t total = 0;
        for (const std::int32_t s : seconds) {
            total += 10 * s;
        }
        RunHistory::addRun(data, RunRecord{1766000000 + i * 3600, total, std::min(12, won + 1), seconds});
    }
    data.practice.won = {6, 4, 1};
    data.practice.lost = {1, 3, 5};
    std::ofstream(historyPath(), std::ios::binary) << RunHistory::serialize(data);
    ASSERT_NO_FATAL_FAILURE(bootWithHost(320, 480));
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kHighScoresEntry));
    LeaderboardOverlay* overlay = services->overlay();
    ASSERT_TRUE(overlay->isShowing());
    key(sdl::Key::Right);
    ASSERT_EQ(overlay->page(), LeaderboardOverlay::Page::Progress);
    advance(0.2);
    const fs::path picture =
        fs::path(CARD_RECALL_BINARY_DIR) / "samples" / ("progress-40-runs-" + std::string(GetParam()) + "-320x480.png");
    fs::create_directories(picture.parent_path());
    EXPECT_TRUE(Director::getInstance()->saveScreenshot(picture.string()));

    const ProgressSummary summary = RunHistory::summarize(data);
    EXPECT_EQ(overlay->chartPoints().size(), 30u);
    EXPECT_EQ(overlay->chartBest(), summary.chartBest);
    const engine::Rect& box = overlay->panel();
    EXPECT_GE(box.getMinY(), 0.0f);
    EXPECT_LE(box.getMaxY(), 480.0f);
    for (const engine::Point& p : overlay->chartPoints()) {
        EXPECT_TRUE(p.x > box.getMinX() && p.x < box.getMaxX() && p.y > box.getMinY() && p.y < box.getMaxY());
    }
    for (const engine::Node* child : overlay->getChildren()) {
        const engine::Rect r = child->boundingBox();
        const std::string text = static_cast<const engine::Label*>(child)->getString();
        EXPECT_TRUE(r.getMinX() >= box.getMinX() && r.getMaxX() <= box.getMaxX() && r.getMinY() >= box.getMinY() &&
                    r.getMaxY() <= box.getMaxY())
            << text;
    }
    const auto lines = overlay->linesShown();
    const std::string played = LeaderboardOverlay::fill(localizedString("progress.runs"), "40");
    EXPECT_NE(std::find(lines.begin(), lines.end(), played), lines.end()) << played;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ProgressPage, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST_F(ProgressScenario, AnEmptyHistorySaysSoInOneLine) {
    fs::remove_all(folder);
    bootWithHost(320, 480);
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kHighScoresEntry));
    key(sdl::Key::Right);
    const auto lines = services->overlay()->linesShown();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "No challenge runs played yet");
    EXPECT_TRUE(services->overlay()->chartPoints().empty());
    advance(0.2);
    const fs::path picture = fs::path(CARD_RECALL_BINARY_DIR) / "samples" / "progress-empty-320x480.png";
    EXPECT_TRUE(Director::getInstance()->saveScreenshot(picture.string()));
}

}  // namespace
