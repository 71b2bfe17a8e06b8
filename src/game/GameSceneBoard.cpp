// Where the cards of a level go. From the bottom up the screen holds the host's banner strip,
// the task-row band, the grid band and the top bar. The grid gets square cells as large as its
// band allows, with gaps of a tenth of a cell, and steps of whole points between neighbours;
// the task row is never larger than a grid card. Gaps, counts and their products are unsigned
// 32-bit integers, lengths are floats, as the rest of the arithmetic expects.
//
// Every level lays out without a fault: a grid without columns or rows places nothing and
// divides by nothing, an empty task row computes no card size, and a card array shorter than
// the grid leaves the missing places empty.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cards/GameCard.h"
#include "common/GlobalUtility.h"
#include "engine/core/Array.h"
#include "game/GameScene.h"
#include "levels/Level.h"

std::uint32_t GameScene::mSepPx = 0;
float GameScene::mSizeSprite = 0.0f;
float GameScene::mTaskCardHeight = 0.0f;

namespace {

// A float to an unsigned 32-bit integer, the fraction dropped: 0 below 0 (and for NaN), the
// largest value beyond it, so that no conversion is ever undefined.
std::uint32_t whole(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 4294967296.0f) {
        return UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

float toFloat(std::uint32_t value) { return static_cast<float>(value); }

// The cells' gap and side for a grid band of width x height: the side that limits the cells is
// filled by its count of cards and one gap more.
void cellScale(std::uint32_t cols, std::uint32_t rows, float width, float height) {
    if (cols == 0 || rows == 0) {
        // No cells: nothing to size. The next level start overwrites both.
        GameScene::mSepPx = 0;
        GameScene::mSizeSprite = 0.0f;
        return;
    }
    const std::uint32_t cw = whole(width / toFloat(cols));
    const std::uint32_t ch = whole(height / toFloat(rows));
    std::uint32_t sep = 0;
    float length = 0.0f;
    std::uint32_t count = 0;
    if (cw < ch) {
        sep = whole(toFloat(cw) * 0.1f);
        length = width;
        count = cols;
    } else {
        sep = whole(toFloat(ch) * 0.1f);
        length = height;
        count = rows;
    }
    GameScene::mSepPx = sep;
    GameScene::mSizeSprite = (length - toFloat((count + 1) * sep)) / toFloat(count);
}

}  // namespace

void GameScene::initScaleByCols(std::uint32_t cols, std::uint32_t rows, float height) {
    cellScale(cols, rows, GlobalUtility::screenWidth(), height);
}

void GameScene::initScene(Level* level, float topHeight, float bannerHeight, float taskHeight) {
    if (level == nullptr) {
        return;
    }
    const std::uint32_t cols = level->getCols();
    const std::uint32_t rows = level->getRows();
    engine::Array* cards = level->getCards();
    const float width = GlobalUtility::screenWidth();
    const float height = GlobalUtility::screenHeight();
    const float band = (height - topHeight) - (bannerHeight + taskHeight);
    cellScale(cols, rows, width, band);
    if (cards == nullptr || cards->count() == 0 || cols == 0 || rows == 0) {
        return;
    }
    const std::uint32_t sep = mSepPx;
    const float side = mSizeSprite;
    const engine::Size size(side, side);
    const float gridWidth = side * toFloat(cols) + toFloat(sep * (cols - 1));
    const float gridHeight = side * toFloat(rows) + toFloat(sep * (rows - 1));
    const float x0 = width * 0.5f - gridWidth * 0.5f;
    const float y0 = (bannerHeight + taskHeight) + std::max(band * 0.5f - gridHeight * 0.5f, 0.0f);
    const float step = toFloat(whole(side + toFloat(sep)));
    const std::size_t count = cards->count();
    float x = x0;
    for (std::uint32_t i = 0; i < cols; ++i) {
        float y = y0;
        for (std::uint32_t j = 0; j < rows; ++j) {
            // In 64 bits: the index of a cell never wraps, whatever the counts.
            const std::uint64_t index = static_cast<std::uint64_t>(i) * rows + j;
            if (index < count) {
                if (auto* card = dynamic_cast<GameCard*>(cards->objectAtIndex(static_cast<std::size_t>(index)))) {
                    card->loadTouchCard(engine::Point(x, y), size);
                }
            }
            y += step;
        }
        x += step;
    }
}

void GameScene::initTask() {
    if (mTaskList != nullptr) {
        mTaskList->removeAllObjects();
        mTaskList->release();
    }
    mTaskList = engine::Array::create();
    mTaskList->retain();
    if (mLevel == nullptr) {
        return;
    }
    const std::uint32_t n = mLevel->getDifficulty();
    engine::Array* cards = mLevel->getCards();
    if (cards == nullptr) {
        return;
    }
    GlobalUtility::shuffle(cards);
    if (n == 0 || n > cards->count()) {
        return;  // the row stays empty
    }
    const float width = GlobalUtility::screenWidth();
    const std::uint32_t sep = mSepPx;
    const float across = (width - toFloat(sep * (n + 1))) / toFloat(n);
    const float inBand = mTaskCardHeight - toFloat(2 * sep);
    const float side = std::min({across, inBand, mSizeSprite});
    const float y = GlobalUtility::heightAds() + mTaskCardHeight * 0.5f - side * 0.5f;
    const float rowWidth = side * toFloat(n) + toFloat(sep * (n - 1));
    float x = width * 0.5f - rowWidth * 0.5f;
    const float step = toFloat(whole(side + toFloat(sep)));
    const engine::Size size(side, side);
    for (std::uint32_t i = 0; i < n; ++i) {
        engine::Ref* source = cards->objectAtIndex(i);
        auto* copy = source != nullptr ? dynamic_cast<GameCard*>(source->copy()) : nullptr;
        if (copy == nullptr) {
            continue;  // no gap: the next card takes its place
        }
        mTaskList->addObject(copy);
        copy->loadUntouchCard(engine::Point(x, y), size);
        x += step;
    }
}
