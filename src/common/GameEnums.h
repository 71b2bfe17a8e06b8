#pragma once
// The small enumerations that the game scene, the levels and the menus share: the two modes,
// the three practice difficulties, the states of a game scene and how a level ended. All are
// 32-bit.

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

// How the level being played ended, for the dialogs that tell the player why.
enum LevelOutcome : std::int32_t {
    OutcomeNone = 0,       // not ended yet
    OutcomeWon = 1,        // the whole task row was found
    OutcomeTimeUp = 2,     // the clock reached zero
    OutcomeWrongCard = 3,  // a grid card with the wrong face was tapped
};
