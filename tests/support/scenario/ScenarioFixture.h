#pragma once
// The whole game booted offscreen through GameApplication, as a player meets it: the real SDL
// platform on an offscreen surface (recording what is played), the shipped assets, the test's
// own per-user folder and a recording fake host. The player's hands are mouse presses at
// screen points, back-key and Escape presses, put through SDL's event queue and the backend's
// translation; time is virtual, driven frame by frame with the dt a test chooses.
//
// Points are world points (origin at the lower-left corner, y up), as the game lays out.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Types.h"
#include "support/scenario/RecordingPlatform.h"

namespace engine {
class Director;
class Label;
class Node;
}  // namespace engine
class GameCard;
class GameMenu;
class GameScene;
class MenuScene;

// What the host application was asked; the answers it gives are set before boot.
struct FakeHost {
    float bannerHeight = 0.0f;
    bool leaderboard = true;
    // The totals the host read back through getScore, one per submitScore.
    std::vector<std::int32_t> submitted;
    int leaderboardShown = 0;
    int moreGamesShown = 0;

    void install();
    // As a host's services for GameHost: the methods go in, nothing is drawn over the game.
    void registerMethods() { install(); }
    void attach(engine::Director*) {}
};

class ScenarioFixture : public testing::Test {
protected:
    // Each case has a per-user folder of its own (XDG_DATA_HOME), so that cases run one after
    // the other in one process store nothing for each other; it goes with the fixture.
    ScenarioFixture();
    ~ScenarioFixture() override;
    // Ends the game (a test may end it itself and boot again: the per-user folder stays).
    void TearDown() override;

    // Starts the game on a surface of that many pixels through GameHost, as the hosts do; the
    // main menu runs after it.
    void boot(int width = 480, int height = 800);
    // The host's services the game starts with: the recording fake host unless a fixture
    // brings a real host's.
    virtual void addHostServices(GameHost& game);

    // --- the player's hands ---
    void press(const engine::Point& point);
    void release(const engine::Point& point);
    // Down, one frame, up, one frame.
    void tap(const engine::Point& point);
    void tapNode(const engine::Node* node);
    void tapCard(const GameCard* card);
    // A menu entry of the menu shown on top, by its id.
    void tapEntry(int id);
    // The back key (XF86Back, a phone's back), and the desktop's Escape.
    void backKey();
    void escape();
    void minimise();
    void restore();

    // --- time ---
    void frame(double dt = 1.0 / 60.0);
    void advance(double seconds, double dt = 1.0 / 30.0);

    // --- what is on the screen ---
    GameScene* game() const;
    GameMenu* mainMenu() const;
    // The menu attached in the running layer's overlay node, or null.
    MenuScene* shownMenu() const;
    std::vector<std::uint32_t> menuStack() const;
    // The top bar's text labels: the level (the difficulty in practice) and the clock.
    std::string levelText() const;
    std::string timeText() const;
    // The seconds the clock shows ("Time 1 : 05" is 65).
    unsigned clockSeconds() const;
    bool soundOn() const;

    // --- playing ---
    // The touch that turns the task row down and the grid up, on empty space; waits for the turn.
    void startPlay();
    // Taps a grid card not tapped yet with the face of the next task card to be answered.
    void tapRight();
    // Taps, for every task card still to be answered, a grid card of its face.
    void playRight();
    // Taps a grid card whose face is not the next task card's.
    void tapWrong();

    FakeHost host;
    // The folder the game reads its files from.
    std::string assetsRoot = CARD_RECALL_ASSETS_DIR;
    std::unique_ptr<RecordingPlatform> platform;
    std::unique_ptr<GameHost> running;
    engine::Size screen;

private:
    std::vector<const GameCard*> mTapped;
    std::string mUserFolder;
    std::string mOuterUserFolder;
};
