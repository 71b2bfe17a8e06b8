#pragma once
// A fixture for the game's own classes: a recording platform, the shipped assets as the assets
// root, a 480 x 800 window (scale factor 1.5, or the size a derived fixture sets) with the screen metrics taken from it, and a game
// scene that can be put on the stage so its cards' animations run. Time is virtual: advance()
// drives the director's frames with the dt it is given.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Types.h"
#include "support/engine/FakePlatform.h"

class GameScene;
class GameType;

class GameFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A challenge scene (or one of the given type) that is running on the stage.
    GameScene* runGameScene(GameType* gameType = nullptr);
    // Runs frames of dt seconds until seconds have passed.
    void advance(double seconds, double dt = 1.0 / 60.0);
    // Sounds played whose path ends in file.
    int timesPlayed(const std::string& file) const;

    FakePlatform platform;
    // The window the screen metrics are taken from; a derived fixture may change it before SetUp.
    engine::Size windowSize{480.0f, 800.0f};
};
