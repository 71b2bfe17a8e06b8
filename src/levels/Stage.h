#pragma once
// The fixed catalogue of level files: the twelve challenge levels in playing order and the three
// practice levels, one per practice difficulty. The level loader turns an id into a file name
// here, and the level flow reads how many challenge levels there are.

namespace engine {
class Array;
}

class Stage {
public:
    // File names as string objects, by index; empty (null) until initialize. Retained until the
    // game's services stop (GameServices).
    static engine::Array* mChallengeItems;
    static engine::Array* mPracticeItems;

    static void initialize();
    // The file name of a challenge level by its 0-based id ("level_1.xml" for 0). Valid until
    // the game's services stop. An id outside the catalogue gives "", which names no file.
    static const char* challengeByLevelId(unsigned id);
    // The file name of a practice level by its PracticeType ("easy.xml" for 0); "" outside.
    static const char* practiceByLevelId(unsigned id);
    // Its count is the number of challenge levels.
    static engine::Array* challengeItems();

private:
    Stage() = default;
};
