#pragma once
// The task checker: a tapped grid card is handed in here to be compared with the next card of
// the task row. For now it only remembers the card it was last handed.

class GameCard;

class PairResult {
public:
    static void checkResult(GameCard* card);
    // The card last handed to checkResult; not retained.
    static GameCard* lastCheckedCard();

private:
    PairResult() = default;
    static GameCard* mLastCard;
};
