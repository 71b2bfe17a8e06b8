#pragma once
// What every card of a level can do with its place on the board: be laid out as a grid card
// that takes touches or as a task-row card that does not, be unloaded, and be reset when its
// level ends. GameCard is the one implementation.

#include "engine/core/Types.h"

class Card {
public:
    virtual ~Card() = default;
    virtual void loadTouchCard(const engine::Point& point, const engine::Size& size) = 0;
    virtual void loadUntouchCard(const engine::Point& point, const engine::Size& size) = 0;
    virtual void unloadScene() = 0;
    virtual void reset() = 0;

protected:
    Card() = default;
    Card(const Card&) = default;
    Card& operator=(const Card&) = default;
};
