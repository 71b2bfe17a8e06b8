#pragma once
// The small enumerations that the game scene, the levels and the menus share: the two modes,
// the three practice difficulties and the states of a game scene. All are 32-bit.

#include <cstdint>

enum ModeType : std::int32_t {
    ModeChallenge = 0,
    ModePractice = 1,
};

// In practice mode the value is also the number of the level to load.
enum PracticeType : std::int32_t {
    PracticeEasy = 0,
    PracticeNormal = 1,
    PracticeHard = 2,
};

enum GameStatus : std::int32_t {
    StatusPreview = 0,   // grid face down, task row face up: the player memorises the row
    StatusStarting = 1,  // the touch that starts the game is down
    StatusPlaying = 2,   // taps on grid cards are compared with the task row
    StatusFailed = 3,    // a wrong card was tapped
};
