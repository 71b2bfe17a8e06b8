#include "game/PairResult.h"

GameCard* PairResult::mLastCard = nullptr;

void PairResult::checkResult(GameCard* card) { mLastCard = card; }

GameCard* PairResult::lastCheckedCard() { return mLastCard; }
