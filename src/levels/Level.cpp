/*
 * Holds a level's settings and turns them into a shuffled set of cards. The order is init(id),
 * which makes the two empty arrays, then the setters and addTop, then init(scene), which builds
 * the cards from what was set. reset ends this life: it nulls both arrays, after which addTop and
 * addCard do nothing and init(scene) returns false.
 */
#include "levels/Level.h"

#include "cards/GameCard.h"
#include "common/GlobalUtility.h"
#include "engine/core/Array.h"
#include "engine/core/String.h"

Level* Level::create(unsigned id) {
    auto* level = new Level();
    return engine::autoreleasedOrNull(level, level->init(id));
}

bool Level::init(unsigned id) {
    mId = id;
    mTopList = engine::Array::create();
    mTopList->retain();
    mCards = engine::Array::create();
    mCards->retain();
    return true;
}

Level::~Level() {
    if (mCards != nullptr) {
        mCards->release();
    }
    if (mTopList != nullptr) {
        mTopList->release();
    }
}

std::uint32_t Level::getId() { return mId; }
void Level::setId(std::uint32_t id) { mId = id; }
std::uint32_t Level::getTime() { return mTime; }
void Level::setTime(std::uint32_t time) { mTime = time; }
std::uint32_t Level::getTimeUp() { return mTimeUp; }
void Level::setTimeUp(std::uint32_t timeUp) { mTimeUp = timeUp; }
std::uint32_t Level::getCols() { return mCols; }
void Level::setCols(std::uint32_t cols) { mCols = cols; }
std::uint32_t Level::getRows() { return mRows; }
void Level::setRows(std::uint32_t rows) { mRows = rows; }
std::uint32_t Level::getSize() { return mSize; }
void Level::setSize(std::uint32_t size) { mSize = size; }
std::uint32_t Level::getDifficulty() { return mDifficulty; }
void Level::setDifficulty(std::uint32_t difficulty) { mDifficulty = difficulty; }
std::string Level::getBack() { return mBack; }
void Level::setBack(const std::string& back) { mBack = back; }
engine::Array* Level::getTopList() { return mTopList; }
void Level::setTopList(engine::Array* topList) { mTopList = topList; }
engine::Array* Level::getCards() { return mCards; }
void Level::setCards(engine::Array* cards) { mCards = cards; }

void Level::addTop(const std::string& face) {
    if (mTopList != nullptr) {
        mTopList->addObject(engine::String::create(face));
    }
}

bool Level::init(CardTable* scene) {
    if (mCards == nullptr || mTopList == nullptr) {
        return false;  // already reset: there is nothing left to build into
    }
    // Building again replaces the cards instead of adding to them.
    mCards->removeAllObjects();
    // In 64 bits, so that no pair of 32-bit counts can wrap round to a small product.
    const std::uint64_t cells = static_cast<std::uint64_t>(mCols) * mRows;
    std::uint64_t cards = 0;
    // For example, 65536 columns by 65536 rows give 4294967296 cells, far over the limit; a 32-bit
    // product would be 0 and pass.
    if (cells > kMaxCells) {
        mCols = 0;
        mRows = 0;
    } else if (mTopList->count() > 0) {
        cards = cells;
    }
    for (std::uint64_t i = 0; i < cards; ++i) {
        // The shuffle never leaves the first element in front, so no face follows itself.
        GlobalUtility::shuffle(mTopList);
        // An entry that is not a string still gets a card, with an empty face, so the loop keeps
        // to one card per cell.
        const auto* face = dynamic_cast<const engine::String*>(mTopList->objectAtIndex(0));
        addCard(scene, face != nullptr ? face->getString() : std::string());
    }
    // Counted from the cards actually built: a task row can never ask for more cards than exist.
    if (mDifficulty > mCards->count()) {
        // ResultListener takes this number as its target. A 2 by 2 grid with difficulty 5 builds 4
        // cards and is cut to 4, so the level can still be won; with no cards it becomes 0.
        mDifficulty = static_cast<std::uint32_t>(mCards->count());
    }
    // May put equal faces side by side again: the rule above holds only for the order of building.
    GlobalUtility::shuffle(mCards);
    return true;
}

void Level::addCard(CardTable* scene, const std::string& face) {
    if (mCards == nullptr) {
        return;
    }
    // Size and back picture are taken from the level as it stands now, so both must be set before
    // the cards are built.
    mCards->addObject(GameCard::create(scene, mSize, face, mBack));
}

void Level::reset() {
    if (mCards != nullptr) {
        for (engine::Ref* object : *mCards) {
            auto* card = dynamic_cast<GameCard*>(object);
            // The first entry that is not a card ends the resetting; the list is still emptied and
            // released below.
            if (card == nullptr) {
                break;
            }
            card->reset();
        }
        mCards->removeAllObjects();
        mCards->release();
        // The null keeps a second reset and the destructor from releasing the array again.
        mCards = nullptr;
    }
    if (mTopList != nullptr) {
        mTopList->removeAllObjects();
        mTopList->release();
        mTopList = nullptr;
    }
}
