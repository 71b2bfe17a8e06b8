// Where the board puts the cards. The grid arithmetic is checked on cards without a scene
// (they take a position and a size and nothing else), against numbers worked out by hand for a
// 480 x 800 screen; the task row on a real scene.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "cards/GameCard.h"
#include "common/SettingsManager.h"
#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/graphics/Sprite.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "levels/Level.h"
#include "support/game/GameFixture.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

class BoardLayoutTest : public GameFixture {
protected:
    // A player who has won a level: no hint line takes room from the grid.
    void SetUp() override {
        GameFixture::SetUp();
        SettingsManager::setPrefsById(SettingsManager::kHintsSetting, false);
    }
    // A level of cols x rows cards with no scene, kept by the test.
    Level* bareLevel(unsigned cols, unsigned rows, unsigned difficulty = 1) {
        Level* level = Level::create(0);
        level->retain();
        level->setCols(cols);
        level->setRows(rows);
        level->setSize(64);
        level->setDifficulty(difficulty);
        level->addTop("faces/apple.png");
        level->init(nullptr);
        levels.push_back(level);
        return level;
    }
    GameCard* card(Level* level, std::size_t index) {
        return static_cast<GameCard*>(level->getCards()->objectAtIndex(index));
    }
    void TearDown() override {
        for (Level* level : levels) {
            level->reset();
            level->release();
        }
        GameFixture::TearDown();
    }
    std::vector<Level*> levels;
};

// The grid of a 480 x 800 screen under a 60-point top bar, with the given task band.
struct GridCase {
    const char* what;
    unsigned cols, rows;
    float taskHeight;
    unsigned sep;
    float side, x0, y0, step;
    friend std::ostream& operator<<(std::ostream& os, const GridCase& c) { return os << c.what; }
};

class GridArithmetic : public BoardLayoutTest, public testing::WithParamInterface<GridCase> {};

TEST_P(GridArithmetic, GapSideStartAndWholePointStep) {
    const GridCase& c = GetParam();
    Level* level = bareLevel(c.cols, c.rows);
    GameScene::initScene(level, 60.0f, 0.0f, c.taskHeight);
    EXPECT_EQ(GameScene::mSepPx, c.sep);
    EXPECT_FLOAT_EQ(GameScene::mSizeSprite, c.side);
    // Column by column, bottom to top, the array's order.
    for (unsigned i = 0; i < c.cols; ++i) {
        for (unsigned j = 0; j < c.rows; ++j) {
            GameCard* placed = card(level, i * c.rows + j);
            EXPECT_NEAR(placed->getPosition().x, c.x0 + static_cast<float>(i) * c.step, 1e-3) << i << "," << j;
            EXPECT_NEAR(placed->getPosition().y, c.y0 + static_cast<float>(j) * c.step, 1e-3) << i << "," << j;
            EXPECT_FLOAT_EQ(placed->getContentSize().width, c.side);
            EXPECT_FLOAT_EQ(placed->getContentSize().height, c.side);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screen480x800, GridArithmetic,
                         testing::Values(
                             // The height limits: three rows and four gaps fill the 592-point band.
                             GridCase{"2x3, height-limited", 2, 3, 148.0f, 19, 172.0f, 58.5f, 167.0f, 191.0f},
                             GridCase{"4x4, width-limited", 4, 4, 148.0f, 12, 105.0f, 12.0f, 216.0f, 117.0f},
                             // whole(480 / 3) = whole(640 / 4) = 160: a tie goes to the rows.
                             GridCase{"3x4, a tie", 3, 4, 100.0f, 16, 140.0f, 14.0f, 116.0f, 156.0f},
                             // Three columns and four gaps fill the width, x0 is the gap; 138.67 + 16 steps by 154.
                             GridCase{"3x4, width-limited, the step rounded down", 3, 4, 50.0f, 16, 416.0f / 3.0f,
                                      16.0f, 93.66666f, 154.0f},
                             // Many rows: the grid starts one gap above the band's lower edge.
                             GridCase{"2x8, many rows", 2, 8, 148.0f, 7, 66.125f, 170.375f, 155.0f, 73.0f}),
                         [](const testing::TestParamInfo<GridCase>& p) { return std::to_string(p.index); });

TEST_F(BoardLayoutTest, ACardArrayShorterThanTheGridLeavesTheTopPlacesOfTheLastColumnEmpty) {
    Level* level = bareLevel(3, 4);
    engine::Array* cards = level->getCards();
    GameCard* eleventh = card(level, 10);
    GameCard* twelfth = card(level, 11);
    eleventh->retain();
    twelfth->retain();
    cards->removeLastObject();
    cards->removeLastObject();
    // An entry that is not a card keeps its place empty too.
    GameCard* second = card(level, 1);
    second->retain();
    cards->removeObjectAtIndex(1);
    cards->insertObject(engine::String::create("not a card"), 1);

    GameScene::initScene(level, 60.0f, 0.0f, 148.0f);
    // Cells of 130.5 points, 14 apart: steps of 144.
    EXPECT_EQ(card(level, 9)->getPosition(),
              Point(card(level, 8)->getPosition().x, card(level, 8)->getPosition().y + 144.0f))
        << "the tenth card sits in its own place, column 2, row 1";
    for (GameCard* unplaced : {eleventh, twelfth, second}) {
        EXPECT_EQ(unplaced->getPosition(), Point(0, 0));
        EXPECT_EQ(unplaced->getContentSize(), Size(64, 64)) << "never laid out";
    }
    EXPECT_EQ(card(level, 2)->getPosition().y, card(level, 0)->getPosition().y + 2.0f * 144.0f)
        << "the card after the gap keeps its own place";
    eleventh->release();
    twelfth->release();
    second->release();
}

// Grids with no cells, and one whose cells have no faces: nothing is placed, nothing divides by
// zero and no infinity is turned into an integer; the task row of such a level stays empty.
struct EmptyCase {
    const char* what;
    unsigned cols, rows;
    bool faces;
    friend std::ostream& operator<<(std::ostream& os, const EmptyCase& c) { return os << c.what; }
};

class EmptyBoard : public BoardLayoutTest, public testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyBoard, LaysOutNothingWithoutAFault) {
    const EmptyCase& c = GetParam();
    useLevelFiles({{"challenge/level_1.xml",
                    levelFile(20, 3, c.cols, c.rows, 3,
                              c.faces ? std::vector<std::string>{"faces/apple.png"} : std::vector<std::string>{})}});
    GameScene* scene = playGameScene();
    ASSERT_NE(scene->getLevel(), nullptr);
    EXPECT_EQ(scene->getLevel()->getCards()->count(), 0u);
    EXPECT_TRUE(std::isfinite(GameScene::mSizeSprite));
    EXPECT_EQ(scene->getTaskList()->count(), 0u);
    EXPECT_EQ(scene->touchAreas()->count(), 1u) << "only the pause button";
    EXPECT_EQ(scene->getChildByTag(GameScene::kCardLayer)->getChildrenCount(), 0u);

    GameScene::initScaleByCols(c.cols, c.rows, 500.0f);
    EXPECT_TRUE(std::isfinite(GameScene::mSizeSprite));
}

INSTANTIATE_TEST_SUITE_P(Levels, EmptyBoard,
                         testing::Values(EmptyCase{"no columns", 0, 4, true}, EmptyCase{"no rows", 3, 0, true},
                                         EmptyCase{"neither", 0, 0, true},
                                         EmptyCase{"cells without faces", 3, 4, false}),
                         [](const testing::TestParamInfo<EmptyCase>& p) { return std::to_string(p.index); });

TEST_F(BoardLayoutTest, InitScaleByColsSizesAGridBandWithoutPlacingAnything) {
    GameScene::initScaleByCols(4, 4, 592.0f);
    EXPECT_EQ(GameScene::mSepPx, 12u);
    EXPECT_FLOAT_EQ(GameScene::mSizeSprite, 105.0f);
    GameScene::initScaleByCols(2, 8, 592.0f);
    EXPECT_EQ(GameScene::mSepPx, 7u);
    EXPECT_FLOAT_EQ(GameScene::mSizeSprite, 66.125f);
}

// --- the task row, on a real scene ---

// Every card's rectangle lies inside the box.
void expectInside(engine::Array* cards, const Rect& box, const char* what) {
    for (engine::Ref* object : *cards) {
        const Rect r = static_cast<GameCard*>(object)->rect();
        EXPECT_GE(r.origin.x, box.origin.x - 1e-3) << what;
        EXPECT_GE(r.origin.y, box.origin.y - 1e-3) << what;
        EXPECT_LE(r.origin.x + r.size.width, box.origin.x + box.size.width + 1e-3) << what;
        EXPECT_LE(r.origin.y + r.size.height, box.origin.y + box.size.height + 1e-3) << what;
    }
}

TEST_F(BoardLayoutTest, TheTaskRowCopiesTheFirstCardsOfAFreshOrderCentredInItsBand) {
    useLevelFiles({{"challenge/level_1.xml",
                    levelFile(20, 3, 4, 4, 5, {"faces/apple.png", "faces/moon.png", "faces/star.png"})}});
    GameScene* scene = playGameScene();
    EXPECT_FLOAT_EQ(GameScene::mTaskCardHeight, 148.0f) << "(800 - 60 - 0) x 0.2";
    engine::Array* tasks = scene->getTaskList();
    engine::Array* cards = scene->getLevel()->getCards();
    ASSERT_EQ(tasks->count(), 5u);
    // (480 - 6 x 12) / 5 = 81.6 is the smallest of the three limits (148 - 24 = 124, 105).
    const float side = 81.6f;
    for (std::size_t i = 0; i < 5; ++i) {
        auto* task = static_cast<GameCard*>(tasks->objectAtIndex(i));
        auto* source = static_cast<GameCard*>(cards->objectAtIndex(i));
        EXPECT_NE(task, source) << "a copy, not the grid card";
        EXPECT_EQ(task->getTop(), source->getTop()) << "task card " << i << " copies the card at " << i;
        EXPECT_FLOAT_EQ(task->getContentSize().width, side);
        EXPECT_NEAR(task->getPosition().x, 12.0f + 93.0f * static_cast<float>(i), 1e-3) << "steps of whole(93.6)";
        EXPECT_NEAR(task->getPosition().y, 74.0f - side * 0.5f, 1e-3);
        EXPECT_TRUE(task->getTopSprite()->isVisible()) << "face up";
        EXPECT_FALSE(scene->touchAreas()->containsObject(task));
    }
    expectInside(tasks, Rect(0, 12, 480, 148 - 24), "one gap above and below, inside the band");
}

TEST_F(BoardLayoutTest, ARowOfOneIsCentredAndNeverLargerThanAGridCard) {
    useLevelFiles({{"challenge/level_1.xml", levelFile(20, 3, 2, 2, 1, {"faces/apple.png"})}});
    GameScene* scene = playGameScene();
    auto* task = static_cast<GameCard*>(scene->getTaskList()->objectAtIndex(0));
    // 2 x 2 cells of a 480 x 592 band: the width limits them to (480 - 72) / 2 = 204; the band
    // allows 148 - 2 x 24 = 100, the width 480 - 48.
    EXPECT_FLOAT_EQ(GameScene::mSizeSprite, 204.0f);
    EXPECT_FLOAT_EQ(task->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(task->getPosition().x + 50.0f, 240.0f) << "on the vertical centre line";
    EXPECT_LE(task->getContentSize().width, GameScene::mSizeSprite);
}

TEST_F(BoardLayoutTest, ATaskRowLongerThanTheGridOrOfNoCardsStaysEmpty) {
    GameScene* scene = playGameScene();
    Level* level = scene->getLevel();
    level->setDifficulty(7);  // more than the 6 cards of level 1
    scene->initTask();
    EXPECT_EQ(scene->getTaskList()->count(), 0u);
    level->setDifficulty(0);
    scene->initTask();
    EXPECT_EQ(scene->getTaskList()->count(), 0u);
}

TEST_F(BoardLayoutTest, TwoLevelsInARowKeepTheTaskBandButResizeTheGrid) {
    GameScene* scene = playGameScene();  // level 1: 2 x 3
    const float band = GameScene::mTaskCardHeight;
    EXPECT_EQ(GameScene::mSepPx, 19u);
    scene->setNextLevelId(5);  // level 6: 4 x 4
    scene->startLevel();
    EXPECT_EQ(GameScene::mTaskCardHeight, band);
    EXPECT_EQ(GameScene::mSepPx, 12u);
    EXPECT_FLOAT_EQ(GameScene::mSizeSprite, 105.0f);
}

TEST_F(BoardLayoutTest, TheTaskBandIsComputedByTheFirstSceneOfTheProcessOnly) {
    playGameScene();
    EXPECT_FLOAT_EQ(GameScene::mTaskCardHeight, 148.0f);
    GameScene::mTaskCardHeight = 120.0f;  // as if an earlier scene had computed it on another screen
    GameScene* later = GameScene::create(GameType::createChallenge());
    EXPECT_FLOAT_EQ(GameScene::mTaskCardHeight, 120.0f);
    auto* task = static_cast<GameCard*>(later->getTaskList()->objectAtIndex(0));
    EXPECT_LE(task->getPosition().y + task->getContentSize().height, 120.0f) << "the later scene's row uses it";
}

}  // namespace
