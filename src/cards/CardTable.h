#pragma once
// What a card needs of the scene it is played on, owned here so that a card never reaches up
// into the game: the game's status (a card turns with a sound, and answers a tap, only during
// play), the layers its pictures and its burst go in, the touch areas it joins and leaves, and
// where a tapped card is checked. The game scene is the one table.

#include "common/GameEnums.h"

namespace engine {
class Node;
}
class GameCard;

class CardTable {
public:
    // Where a card's node goes: its face, back and marks lie with the cards; its burst above them.
    enum class CardLayer { Pictures, Bursts };

    virtual ~CardTable() = default;

    virtual GameStatus getGameStatus() = 0;
    virtual void addCardNode(CardLayer layer, engine::Node* node) = 0;
    // A grid card takes touches from the time it is laid out until its level is reset.
    virtual void addTouchCard(GameCard* card) = 0;
    virtual void removeTouchCard(GameCard* card) = 0;
    // A face-up card tapped during play: the table checks it against the task row.
    virtual void checkTappedCard(GameCard* card) = 0;
};
