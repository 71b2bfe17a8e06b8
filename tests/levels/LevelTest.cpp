/*
 * Checks how a Level turns its grid size, difficulty and face names into cards, and how it gives
 * them up again. levelWith sets a level up, init builds the cards and reset empties them. Because
 * init ends with a shuffle, tests that care about the order in which faces were dealt go through
 * facesInCreationOrder, which reruns the random draws from the same seed. The parameterised grid
 * cases cover clamping and oversized grids, and the last two tests compare counts of live objects
 * to show that the level lets go of what it made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "cards/GameCard.h"
#include "common/GlobalUtility.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/String.h"
#include "game/GameScene.h"
#include "game/Scene.h"
#include "levels/Level.h"
#include "support/game/GameFixture.h"

namespace {

// Leaves init to the caller, so a test can still change a value before the cards are built. The
// difficulty goes in unclamped, since the grid cases check what init makes of it. An empty face
// list is accepted and adds no faces.
Level* levelWith(unsigned cols, unsigned rows, unsigned difficulty, const std::vector<std::string>& faces) {
    Level* level = Level::create(0);
    level->setCols(cols);
    level->setRows(rows);
    level->setSize(48);
    level->setDifficulty(difficulty);
    level->setBack("back.png");
    for (const std::string& face : faces) {
        level->addTop(face);
    }
    return level;
}

// Reads the faces in the order the array holds them now, which after init is the shuffled one. The
// array hands out plain Ref pointers, so the cast relies on it holding nothing but GameCard
// objects.
std::vector<std::string> cardFaces(Level* level) {
    std::vector<std::string> out;
    for (engine::Ref* item : *level->getCards()) {
        out.push_back(static_cast<GameCard*>(item)->getTop());
    }
    return out;
}

// Builds the level's cards from a known point of the shuffle's random stream, and gives the
// faces in the order the cards were created, before the final shuffle of the cards: the same
// draws are replayed on stand-in arrays to find the permutation that shuffle made.
std::vector<std::string> facesInCreationOrder(Level* level, GameScene* scene, unsigned seed = 12345) {
    engine::Array* warmUp = engine::Array::create();
    warmUp->addObject(engine::String::create("x"));
    warmUp->addObject(engine::String::create("y"));
    GlobalUtility::shuffle(warmUp);  // the first shuffle seeds from the clock: get that done
    const std::size_t faceCount = level->getTopList()->count();
    // Must come after the warm-up, or the clock seed taken by the first shuffle would replace this
    // one.
    srandom(seed);
    level->init(scene);
    const std::size_t n = level->getCards()->count();

    // Back to the same starting point, so that the shuffles below draw the numbers init drew.
    // Their count, order and array lengths have to match init: one shuffle of the face list for
    // each card, then one of the cards. If init comes to draw differently, this replay must change
    // with it.
    srandom(seed);
    engine::Array* faces = engine::Array::create();
    for (std::size_t i = 0; i < faceCount; ++i) {
        faces->addObject(engine::String::create(std::to_string(i)));
    }
    for (std::size_t i = 0; i < n; ++i) {
        GlobalUtility::shuffle(faces);
    }
    engine::Array* order = engine::Array::create();
    for (std::size_t i = 0; i < n; ++i) {
        order->addObject(engine::String::create(std::to_string(i)));
    }
    GlobalUtility::shuffle(order);
    std::vector<std::string> created(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Place i of order holds the creation index of the card now at place i. If three cards end
        // up as 2, 0, 1, the card at place 0 was created last, so its face goes to created[2].
        const std::size_t from = std::stoul(static_cast<engine::String*>(order->objectAtIndex(i))->getString());
        created[from] = static_cast<GameCard*>(level->getCards()->objectAtIndex(i))->getTop();
    }
    return created;
}

class LevelTest : public GameFixture {};

}  // namespace

TEST_F(LevelTest, OneFaceShowsOnEveryCard) {
    Level* level = levelWith(3, 3, 5, {"only.png"});
    level->init(nullptr);
    EXPECT_EQ(cardFaces(level), std::vector<std::string>(9, "only.png"));
    level->reset();
}

// The shuffled board would hide the alternation, so the creation order is needed. Nine cards begin
// and end with b.png, the second face added, which makes five of b.png and four of a.png.
TEST_F(LevelTest, TwoFacesAlternateStrictlyAsTheCardsAreCreated) {
    Level* level = levelWith(3, 3, 2, {"a.png", "b.png"});
    const std::vector<std::string> created = facesInCreationOrder(level, nullptr);
    ASSERT_EQ(created.size(), 9u);
    for (std::size_t i = 0; i < created.size(); ++i) {
        EXPECT_EQ(created[i], i % 2 == 0 ? "b.png" : "a.png") << "card " << i;
    }
    level->reset();
}

// The seeds 1000 to 1019 give twenty different deals that are still the same on each run of the
// test, so a failure can be repeated.
TEST_F(LevelTest, ThreeFacesNeverRepeatBetweenConsecutiveCards) {
    for (int run = 0; run < 20; ++run) {
        Level* level = levelWith(5, 6, 4, {"a.png", "b.png", "c.png"});
        const std::vector<std::string> created =
            facesInCreationOrder(level, nullptr, 1000u + static_cast<unsigned>(run));
        ASSERT_EQ(created.size(), 30u);
        for (std::size_t i = 1; i < created.size(); ++i) {
            ASSERT_NE(created[i], created[i - 1]) << "cards " << i - 1 << " and " << i;
        }
        level->reset();
    }
}

TEST_F(LevelTest, CardsCarryTheLevelsSizeBackAndScene) {
    GameScene* scene = runGameScene();
    Level* level = levelWith(2, 2, 1, {"a.png", "b.png"});
    // Replaces the back.png set by levelWith, so the cards must carry the value in force when init
    // runs.
    level->setBack("");
    level->init(scene);
    ASSERT_EQ(level->getCards()->count(), 4u);
    for (engine::Ref* item : *level->getCards()) {
        auto* card = static_cast<GameCard*>(item);
        EXPECT_EQ(card->getGameScene(), scene);
        EXPECT_EQ(card->getBack(), "") << "an empty back is passed on unchanged";
        EXPECT_EQ(card->getContentSize(), engine::Size(48, 48));
        EXPECT_FALSE(card->isTurnedUp());
    }
    EXPECT_EQ(scene->touchAreas()->count(), 0u) << "cards register only when they are laid out";
    level->reset();
}

// The values given to a level, followed by what init must leave behind. Only the inputs are
// printed, which is enough to tell the failing case.
struct GridCase {
    unsigned cols, rows, difficulty;
    std::size_t faces;
    std::size_t cards;
    unsigned difficultyAfter, colsAfter, rowsAfter;
    friend std::ostream& operator<<(std::ostream& os, const GridCase& c) {
        return os << c.cols << "x" << c.rows << " difficulty " << c.difficulty << ", " << c.faces << " faces";
    }
};

class LevelGrid : public LevelTest, public testing::WithParamInterface<GridCase> {};

TEST_P(LevelGrid, BuildsOneCardPerCellWithinTheBoundAndClampsTheTaskRow) {
    const GridCase& c = GetParam();
    std::vector<std::string> faces;
    for (std::size_t i = 0; i < c.faces; ++i) {
        faces.push_back("face" + std::to_string(i) + ".png");
    }
    Level* level = levelWith(c.cols, c.rows, c.difficulty, faces);
    level->init(nullptr);
    EXPECT_EQ(level->getCards()->count(), c.cards);
    EXPECT_EQ(level->getDifficulty(), c.difficultyAfter);
    EXPECT_EQ(level->getCols(), c.colsAfter);
    EXPECT_EQ(level->getRows(), c.rowsAfter);
    level->reset();
}

// The limit is 1024 cells, and a product kept in 32 bits would miss some grids beyond it: 65536 x
// 65536 gives 0, and 4294967295 x 4294967295 gives 1, which looks like a single cell. Past the
// limit, columns, rows and difficulty all become 0. A grid within it that yields no cards keeps
// its columns and rows and loses only the difficulty. A difficulty of 30 on 4x5 drops to the 20
// cells there are.
INSTANTIATE_TEST_SUITE_P(Grids, LevelGrid,
                         testing::Values(GridCase{4, 5, 30, 3, 20, 20, 4, 5},      // more task cards than cells
                                         GridCase{3, 3, 5, 3, 9, 5, 3, 3},         // fits: kept
                                         GridCase{0, 5, 3, 3, 0, 0, 0, 5},         // no cells
                                         GridCase{4, 5, 6, 0, 0, 0, 4, 5},         // cells but no faces: an empty board
                                         GridCase{32, 32, 8, 2, 1024, 8, 32, 32},  // the largest grid allowed
                                         GridCase{1025, 1, 8, 2, 0, 0, 0, 0},      // one cell too many
                                         GridCase{4294967295u, 1, 8, 2, 0, 0, 0, 0},  // cols="-1"
                                         GridCase{65536, 65536, 8, 2, 0, 0, 0, 0},    // wraps to 0 in 32 bits
                                         GridCase{4294967295u, 4294967295u, 4294967295u, 2, 0, 0, 0,
                                                  0}));  // wraps to 1

TEST_F(LevelTest, ResetResetsEveryCardOnceAndReleasesBothArrays) {
    GameScene* scene = runGameScene();
    // Frees what setting up the scene left in the pool, so that it cannot drop out of the count
    // later and hide a leak.
    engine::AutoreleasePool::getInstance()->drain();
    const std::size_t before = engine::Ref::liveObjectCount();
    Level* level = levelWith(2, 3, 2, {"a.png", "b.png"});
    level->retain();
    level->init(scene);
    for (engine::Ref* item : *level->getCards()) {
        // Registered twice: one reset takes it out once, so a second reset would show.
        scene->registerTouchArea(static_cast<GameCard*>(item));
        scene->registerTouchArea(static_cast<GameCard*>(item));
    }
    engine::Array* cards = level->getCards();
    engine::Array* faces = level->getTopList();
    // The test holds both arrays itself, so they can still be read after the level has let them
    // go.
    cards->retain();
    faces->retain();
    const unsigned cardsHeld = cards->getReferenceCount();
    const unsigned facesHeld = faces->getReferenceCount();
    level->reset();
    EXPECT_EQ(scene->touchAreas()->count(), 6u) << "each of the six cards is still registered once";
    EXPECT_EQ(cards->count(), 0u);
    EXPECT_EQ(faces->count(), 0u);
    EXPECT_EQ(cards->getReferenceCount(), cardsHeld - 1) << "the level gave up its reference";
    EXPECT_EQ(faces->getReferenceCount(), facesHeld - 1);
    EXPECT_EQ(level->getCards(), nullptr);
    level->reset();  // a second reset finds nothing to do
    cards->release();
    faces->release();
    // Of the twelve registrations six are left after the reset. They are cleared before the live
    // objects are compared with the starting count.
    scene->clearTouchAreas();
    level->release();
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

// The test takes no reference of its own, so the second drain ends the level, and its cards and
// arrays have to go with it although reset was not called.
TEST_F(LevelTest, ALevelDroppedWithoutResetLeaksNothing) {
    engine::AutoreleasePool::getInstance()->drain();
    const std::size_t before = engine::Ref::liveObjectCount();
    Level* level = levelWith(2, 2, 2, {"a.png"});
    level->init(nullptr);
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}
