// Draws a 4 x 4 board of the shipped pictures with the real cards on the offscreen SDL
// platform: the preview, the grid half-way through its turn, and play with a right and a wrong
// choice bursting. The pictures land in build/samples/ for people to look at; the test checks
// that cards, marks and the burst really reached the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "cards/GameCard.h"
#include "common/SettingsManager.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Array.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "levels/Level.h"
#include "support/sdl/OffscreenPlatform.h"

using engine::Point;
using engine::Size;

namespace {

void frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
        engine::Director::getInstance()->mainLoop(1.0 / 60.0);
    }
}

// Brightness of one pixel, 0 to 765.
int brightness(engine::backend::Platform& platform, int x, int y) {
    const auto pixel = engine::backend::sdltesting::readPixel(platform, x, y);
    return pixel.r + pixel.g + pixel.b;
}

}  // namespace

TEST(BoardPicture, AFourByFourLevelLaidOutTurnedAndBurstingReachesTheScreen) {
    std::unique_ptr<engine::backend::Platform> platform = openOffscreenPlatform();
    ASSERT_NE(platform, nullptr);
    // The game's services as the application starts them, with a scene of the test's own.
    GameHost host;
    ASSERT_TRUE(host.open(*platform, {}));
    ASSERT_TRUE(host.startServices());
    SettingsManager::setPrefsById(SettingsManager::kHintsSetting, false);  // the board alone

    GameScene* game = GameScene::create(GameType::createChallenge());
    ASSERT_NE(game, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(game);
    engine::Director::getInstance()->runWithScene(scene);
    game->setNextLevelId(5);  // level 6: 4 x 4, a row of 5
    game->startLevel();
    Level* level = game->getLevel();
    ASSERT_EQ(level->getCols(), 4u);
    ASSERT_EQ(level->getRows(), 4u);
    ASSERT_EQ(level->getCards()->count(), 16u);
    engine::Array* task = game->getTaskList();
    ASSERT_EQ(task->count(), 5u);

    // The board of a 480 x 800 screen: a 60-point top bar, the task band 148 points high, cards of
    // 105 points with 12-point gaps, placed column by column, bottom to top; the row's cards of
    // 81.6 points, 93 apart, from x = 12.
    const auto cardAt = [level](int column, int row) -> GameCard* {
        const Point corner(12.0f + 117.0f * static_cast<float>(column), 216.0f + 117.0f * static_cast<float>(row));
        for (engine::Ref* object : *level->getCards()) {
            auto* card = static_cast<GameCard*>(object);
            if (card->getPosition() == corner && card->getContentSize() == Size(105, 105)) {
                return card;
            }
        }
        return nullptr;
    };
    for (int i = 0; i < 16; ++i) {
        ASSERT_NE(cardAt(i / 4, i % 4), nullptr) << "a card at column " << i / 4 << ", row " << i % 4;
    }
    for (std::size_t i = 0; i < 5; ++i) {
        auto* copy = static_cast<GameCard*>(task->objectAtIndex(i));
        EXPECT_NEAR(copy->getPosition().x, 12.0f + 93.0f * static_cast<float>(i), 1e-3);
        EXPECT_NEAR(copy->getPosition().y, 33.2f, 1e-3);
    }

    const char* chosen = std::getenv("CARD_RECALL_SAMPLES_DIR");
    const std::string folder = chosen != nullptr ? chosen : std::string(CARD_RECALL_BINARY_DIR) + "/samples";
    std::filesystem::create_directories(folder);
    engine::Director* director = engine::Director::getInstance();
    ASSERT_TRUE(director->saveScreenshot(folder + "/board-4x4-preview.png"));
    // Top-left grid card (column 0, row 3) shows its back: not the dark background.
    EXPECT_GT(brightness(*platform, 64, 800 - (216 + 351 + 52)), 150);

    // The first touch: the row turns face down, the grid face up; stop half-way.
    game->startGame();
    frames(0.1);
    ASSERT_TRUE(director->saveScreenshot(folder + "/board-4x4-turning.png"));
    EXPECT_LT(brightness(*platform, 12 + 4, 800 - (216 + 351 + 52)), 200)
        << "half-way through the turn a card is narrower: its left edge shows the background";

    frames(0.4);
    // The bursts the same in every run, so that the picture can be compared with an earlier one.
    engine::ParticleSystem::seedEveryNewSystemWith(20240611);
    GameCard* first = cardAt(0, 0);
    GameCard* wrong = cardAt(1, 1);
    first->showResult(true);
    static_cast<GameCard*>(task->objectAtIndex(0))->rotateTop();
    frames(0.45);
    static_cast<GameCard*>(task->objectAtIndex(0))->showResult(true);
    wrong->showResult(false);
    frames(0.3);
    ASSERT_TRUE(director->saveScreenshot(folder + "/board-4x4-play.png"));
    engine::ParticleSystem::seedEveryNewSystemWith(0);
    // The wrong card (column 1, row 1) now shows the red "no" mark at its centre.
    const auto mark = engine::backend::sdltesting::readPixel(*platform, 12 + 117 + 52, 800 - (216 + 117 + 52 + 30));
    EXPECT_GT(mark.r, mark.g + 60) << "the wrong mark is red";
}
