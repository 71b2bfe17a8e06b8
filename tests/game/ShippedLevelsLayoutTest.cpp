// Every shipped level, laid out on the screens the game meets: each card inside the screen,
// above the banner and below the top bar, no two cards overlapping, the task row inside its band
// and never larger than a grid card. One process per screen, since the task band is computed
// once per process.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cards/GameCard.h"
#include "cards/TiledSpriteButton.h"
#include "engine/core/Array.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "levels/Level.h"
#include "support/game/GameFixture.h"

using engine::Rect;

namespace {

// One screen to lay the levels out on. The banner is the height taken at the bottom edge, with 0
// for none.
struct Screen {
    float width, height, banner;
    friend std::ostream& operator<<(std::ostream& os, const Screen& s) {
        return os << s.width << "x" << s.height << " banner " << s.banner;
    }
};

class ShippedLevels : public GameFixture, public testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        // Size and banner are set before the base set-up runs, so the scene is laid out for this
        // screen from the start.
        windowSize = engine::Size(GetParam().width, GetParam().height);
        bannerHeight = GetParam().banner;
        GameFixture::SetUp();
    }
};

// Tolerance for float rounding, so that edges meant to coincide are not reported as errors.
constexpr float kSlack = 1e-3f;

bool overlaps(const Rect& a, const Rect& b) {
    // Touching edges are no overlap.
    return a.origin.x + a.size.width > b.origin.x + kSlack && b.origin.x + b.size.width > a.origin.x + kSlack &&
           a.origin.y + a.size.height > b.origin.y + kSlack && b.origin.y + b.size.height > a.origin.y + kSlack;
}

bool inside(const Rect& r, const Rect& box) {
    return r.origin.x >= box.origin.x - kSlack && r.origin.y >= box.origin.y - kSlack &&
           r.origin.x + r.size.width <= box.origin.x + box.size.width + kSlack &&
           r.origin.y + r.size.height <= box.origin.y + box.size.height + kSlack;
}

std::vector<Rect> rectsOf(engine::Array* cards) {
    std::vector<Rect> rects;
    for (engine::Ref* object : *cards) {
        // The cast is unchecked, so the array must hold game cards only.
        rects.push_back(static_cast<GameCard*>(object)->rect());
    }
    return rects;
}

void checkBoard(GameScene* scene, const std::string& name, const Screen& screen) {
    // Names the level in each failure below. A failed ASSERT leaves only this function, so the
    // caller goes on to the next level.
    SCOPED_TRACE(name);
    Level* level = scene->getLevel();
    ASSERT_NE(level, nullptr);
    const float topBar = scene->getPauseButton()->getContentSize().height;
    const float band = GameScene::mTaskCardHeight;
    const std::vector<Rect> grid = rectsOf(level->getCards());
    const std::vector<Rect> row = rectsOf(scene->getTaskList());
    ASSERT_EQ(grid.size(), level->getCols() * level->getRows()) << "a card for every cell";
    ASSERT_EQ(row.size(), level->getDifficulty()) << "the whole task row";
    ASSERT_GT(row.size(), 0u);

    // From the bottom up the screen is banner, task band, grid, top bar. With a height of 800 and
    // a banner of 50, the grid starts at 50 + band and ends at 800 - topBar.
    const Rect gridBand(0, screen.banner + band, screen.width, screen.height - topBar - screen.banner - band);
    const Rect taskBand(0, screen.banner, screen.width, band);
    for (const Rect& r : grid) {
        EXPECT_TRUE(inside(r, gridBand)) << "grid card " << r << " leaves " << gridBand;
        EXPECT_GT(r.size.width, 0.0f);
    }
    for (const Rect& r : row) {
        EXPECT_TRUE(inside(r, taskBand)) << "task card " << r << " leaves " << taskBand;
        // The first grid card's width stands for the whole grid here.
        EXPECT_LE(r.size.width, grid.front().size.width + kSlack) << "never larger than a grid card";
    }
    // Grid and row are joined so that a task card is also compared with the grid cards. Starting j
    // at i + 1 takes each pair once and never a card with itself: 16 grid cards and 3 task cards
    // make 171 pairs.
    std::vector<Rect> all = grid;
    all.insert(all.end(), row.begin(), row.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_FALSE(overlaps(all[i], all[j])) << all[i] << " and " << all[j];
        }
    }
}

TEST_P(ShippedLevels, EveryLevelFitsTheScreen) {
    GameScene* scene = playGameScene();
    // Level ids count from 0, while the names in the trace count from 1. One scene plays all the
    // levels in turn, so a card left over from the level before would break the counts in
    // checkBoard.
    for (std::uint32_t id = 0; id < 12; ++id) {
        scene->setNextLevelId(id);
        scene->startLevel();
        checkBoard(scene, "challenge level " + std::to_string(id + 1), GetParam());
    }
    const char* names[] = {"easy", "normal", "hard"};
    for (PracticeType type : {PracticeEasy, PracticeNormal, PracticeHard}) {
        // The type has to change before startLevel, which builds the board from it. The names are
        // indexed by the enum's value, so their order must follow it.
        scene->setGameType(GameType::createPractice(type));
        scene->startLevel();
        checkBoard(scene, std::string("practice ") + names[type], GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ShippedLevels,
                         testing::Values(Screen{320, 480, 0}, Screen{480, 800, 0}, Screen{480, 800, 50},
                                         Screen{1080, 1920, 0}),
                         [](const testing::TestParamInfo<Screen>& p) {
                             // The banner is part of the name because 480x800 occurs twice and
                             // test names must be unique. The casts to int keep out the decimal
                             // point std::to_string would write for a float, which GoogleTest does
                             // not accept in a name.
                             const Screen& s = p.param;
                             return std::to_string(static_cast<int>(s.width)) + "x" +
                                    std::to_string(static_cast<int>(s.height)) + "_banner" +
                                    std::to_string(static_cast<int>(s.banner));
                         });

}  // namespace
