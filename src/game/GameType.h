#pragma once
// What a game scene is created for: challenge or practice, and for practice the difficulty.
// The main menu and the practice chooser make one and hand it to a new game scene.

#include "common/GameEnums.h"
#include "engine/core/Ref.h"

class GameType : public engine::Ref {
public:
    static GameType* createChallenge();
    static GameType* createPractice(PracticeType type);

    bool init(ModeType mode, PracticeType practiceType);
    bool init(ModeType mode);

    virtual ModeType getModeType();
    virtual void setModeType(ModeType mode);
    virtual PracticeType getPracticeType();
    virtual void setPracticeType(PracticeType type);

protected:
    GameType() = default;

private:
    static GameType* create(ModeType mode, PracticeType practiceType);

    ModeType mModeType = ModeChallenge;
    PracticeType mPracticeType = PracticeEasy;
};
