#pragma once
// One level in memory: the numbers, back picture and face list that the level loader reads
// from a level file, and the grid cards that init(scene) builds from them, one per cell, each
// with a face picked at random. The game scene keeps the level for as long as it is played and
// calls reset() before it lets go of it.

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Array;
}
class CardTable;

class Level : public engine::Ref {
public:
    // The most cells a level may build. The largest shipped grid has 30; a file asking for more
    // than this (a wrapped negative count, millions of cells) builds an empty board instead of
    // exhausting memory.
    static constexpr std::uint64_t kMaxCells = 1024;

    static Level* create(unsigned id);
    bool init(unsigned id);
    // Releases the arrays only when reset() never ran, so a level dropped by its owner does not
    // keep its cards alive.
    ~Level() override;

    virtual std::uint32_t getId();
    virtual void setId(std::uint32_t id);
    virtual std::uint32_t getTime();
    virtual void setTime(std::uint32_t time);
    virtual std::uint32_t getTimeUp();
    virtual void setTimeUp(std::uint32_t timeUp);
    virtual std::uint32_t getCols();
    virtual void setCols(std::uint32_t cols);
    virtual std::uint32_t getRows();
    virtual void setRows(std::uint32_t rows);
    virtual std::uint32_t getSize();
    virtual void setSize(std::uint32_t size);
    virtual std::uint32_t getDifficulty();
    virtual void setDifficulty(std::uint32_t difficulty);
    virtual std::string getBack();
    virtual void setBack(const std::string& back);
    // The setters only replace the reference: no retain, no release.
    virtual engine::Array* getTopList();
    virtual void setTopList(engine::Array* topList);
    virtual engine::Array* getCards();
    virtual void setCards(engine::Array* cards);

    void addTop(const std::string& face);
    // Builds one card per cell with a fresh random face, cuts the difficulty down to the
    // number of cards and shuffles the cards. A level without faces, or with more cells than
    // kMaxCells, builds no cards; the latter also drops its columns and rows to 0, so that
    // nobody lays out a grid that does not exist.
    bool init(CardTable* scene);
    void addCard(CardTable* scene, const std::string& face);
    // Resets every card once, then empties and releases both arrays. Safe to call again.
    void reset();

protected:
    Level() = default;

private:
    std::uint32_t mId = 0;
    std::uint32_t mTime = 0;
    std::uint32_t mTimeUp = 0;
    std::uint32_t mCols = 0;
    std::uint32_t mRows = 0;
    std::uint32_t mSize = 0;
    std::uint32_t mDifficulty = 0;
    std::string mBack;
    // Each retained from init to the destructor; the setters neither retain nor release.
    engine::Array* mTopList = nullptr;
    engine::Array* mCards = nullptr;
};
