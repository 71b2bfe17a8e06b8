#pragma once
// A fixture for the game's own classes: a recording platform and a recording host, the shipped
// assets as the assets root, a 480 x 800 window (scale factor 1.5, or the size a derived fixture
// sets) and the game's services started in the application's order, through GameHost as every
// host starts them (no first scene), and stopped again at the end. Time is virtual: advance()
// drives the director's frames with the dt it is given, and touches and the back key reach the
// game through the engine's own dispatchers.
//
// Two kinds of game scene: playGameScene() is the real thing, with its first level started;
// runGameScene() is a host for cards and levels that a test lays out itself: a practice scene
// with an empty board, no touch areas and no clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Types.h"
#include "support/engine/FakePlatform.h"

class GameCard;
class GameScene;
class GameType;

class GameFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A game scene of that type (challenge when none), running on the stage, its first level
    // in the preview.
    GameScene* playGameScene(GameType* gameType = nullptr);
    // A scene on the stage (practice when no type is given) with nothing on its board and no
    // touch areas.
    GameScene* runGameScene(GameType* gameType = nullptr);
    // Runs frames of dt seconds until seconds have passed.
    void advance(double seconds, double dt = 1.0 / 60.0);
    // Sounds played whose path ends in file.
    int timesPlayed(const std::string& file) const;

    // An assets root of the test's own: the shipped assets, but with only these level files,
    // named under levels/ ("challenge/level_1.xml"); every other level file is missing. Call
    // before the scene is made.
    void useLevelFiles(const std::map<std::string, std::string>& files);
    // A level file: the seven numbers and the back of the level element, one line per face.
    static std::string levelFile(unsigned time, unsigned timeUp, unsigned cols, unsigned rows, unsigned difficulty,
                                 const std::vector<std::string>& faces);

    // A touch at a point of the screen (world points, origin bottom-left), through the touch
    // dispatcher, as the director hands it on: began and ended, or one of the two.
    void tapAt(const engine::Point& point);
    void touchDownAt(const engine::Point& point);
    void touchUpAt(const engine::Point& point);
    // The centre of a card's touch rectangle.
    static engine::Point centreOf(GameCard* card);
    // The back key, through the keypad dispatcher.
    void pressBack();

    // The first touch of the preview, on empty space at the top-left corner, and the time the
    // grid takes to turn face up: play runs and every grid card can be chosen.
    void startPlay();
    // The grid card at index i of the level's card array, the task card at index i of the row.
    GameCard* gridCard(GameScene* scene, std::size_t i);
    GameCard* taskCard(GameScene* scene, std::size_t i);
    // A grid card that shows face (or, with same false, one that does not), other than except.
    GameCard* gridCardWithFace(GameScene* scene, const std::string& face, bool same = true, GameCard* except = nullptr);

    // Calls of the host's "submitScore".
    int scoresSubmitted = 0;

    FakePlatform platform;
    // The window the screen metrics are taken from, and the banner strip the host reports; a
    // derived fixture may change them before SetUp.
    engine::Size windowSize{480.0f, 800.0f};
    float bannerHeight = 0.0f;

private:
    std::unique_ptr<GameHost> mHost;
    std::filesystem::path mLevelRoot;
    int mTouchId = 100;
};
