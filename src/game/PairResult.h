#pragma once
// The task checker. A tapped grid card is handed in here and compared, by face, with the task
// card at the same place in the row: the k-th tap of a level answers the k-th task card, which
// turns face up, and both cards show the outcome. The result listener hears it first.
//
// One instance serves every game scene of the process; each level start empties it.

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {
class Array;
}
class GameCard;

class PairResult : public engine::Ref {
public:
    // Retained; made by the first game scene's set-up and kept until the game's services stop.
    static PairResult* mPairResult;

    // Makes the instance, or empties its tapped cards when it already exists.
    static void initialize();
    bool init();
    // No card tapped yet: the next tap answers the first task card.
    static void reset();
    // A card tapped a second time, and any tap once every task card is answered, is ignored;
    // so is a tap before initialize.
    static void checkResult(GameCard* card);
    // Compares the card tapped last with its task card; only checkResult calls it.
    void checkCards();

    // What the level has seen so far: the grid cards compared, in tap order (null before
    // initialize), and how many there are.
    static const engine::Array* checkedCards();
    static std::uint32_t checkIndex();

    ~PairResult() override;

protected:
    PairResult() = default;

private:
    engine::Array* mCheckedCards = nullptr;  // retained; holds each tapped card
    std::uint32_t mCheckIndex = 0;
};
