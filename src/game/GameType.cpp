/*
 * Builds the mode and difficulty pair a game scene asks for, through one private create that both
 * factories share and that returns the object autoreleased, so a caller that keeps it must retain
 * it.
 */
#include "game/GameType.h"

GameType* GameType::create(ModeType mode, PracticeType practiceType) {
    auto* type = new GameType();
    return engine::autoreleasedOrNull(type, type->init(mode, practiceType));
}

// PracticeEasy only fills the slot here.
GameType* GameType::createChallenge() { return create(ModeChallenge, PracticeEasy); }

GameType* GameType::createPractice(PracticeType type) { return create(ModePractice, type); }

bool GameType::init(ModeType mode, PracticeType practiceType) {
    mModeType = mode;
    mPracticeType = practiceType;
    return true;
}

// Leaves the practice type untouched, which on a fresh object is PracticeEasy.
bool GameType::init(ModeType mode) {
    mModeType = mode;
    return true;
}

ModeType GameType::getModeType() { return mModeType; }
void GameType::setModeType(ModeType mode) { mModeType = mode; }
PracticeType GameType::getPracticeType() { return mPracticeType; }
void GameType::setPracticeType(PracticeType type) { mPracticeType = type; }
