// The desktop program's screenshot mode shows the game's first screen, the main menu.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/sdl/SdlTesting.h"
#include "engine/services/Platform.h"
#include "support/sdl/OffscreenPlatform.h"

namespace sdl = engine::backend::sdltesting;

TEST(HostScreenshot, ThirtyFramesShowTheMainMenu) {
    const std::filesystem::path binary = std::filesystem::path(CARD_RECALL_BINARY_DIR) / "card-recall";
    if (!std::filesystem::exists(binary)) {
        GTEST_SKIP() << "the desktop program is not built: " << binary;
    }
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("card-recall-first-screen-" + std::to_string(::getpid()) + ".png");
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + binary.string() + "' --screenshot '" +
                                shot.string() + "' --frames 30 --size 480x800";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Drawn back at its own size on an offscreen surface, to read its pixels.
    OffscreenEngine offscreen = openOffscreenEngine(480, 800);
    std::unique_ptr<engine::backend::Platform>& platform = offscreen.platform;
    ASSERT_NE(platform, nullptr);
    std::unique_ptr<engine::backend::Texture> picture = platform->loadTexture(shot.string());
    ASSERT_NE(picture, nullptr) << "no picture was written";
    ASSERT_EQ(picture->pixelWidth(), 480);
    ASSERT_EQ(picture->pixelHeight(), 800);
    platform->beginFrame(engine::backend::Tint{0, 0, 0, 1});
    const engine::backend::PixelRect whole{0, 0, 480, 800};
    platform->drawTexture(*picture, whole, whole, engine::backend::Tint{}, engine::backend::BlendMode::Alpha);
    platform->endFrame();
    std::filesystem::remove(shot);  // only now: a picture is decoded when first drawn

    // The share of warm pixels (gold, orange) in a rectangle of the picture.
    auto warmShare = [&platform](int left, int top, int right, int bottom) {
        int warm = 0;
        int sampled = 0;
        for (int y = top; y < bottom; y += 2) {
            for (int x = left; x < right; x += 2) {
                const sdl::Rgba pixel = sdl::readPixel(*platform, x, y);
                warm += pixel.r > 180 && pixel.b < 115 && pixel.r > pixel.g ? 1 : 0;
                ++sampled;
            }
        }
        return static_cast<double>(warm) / sampled;
    };
    // The gold title "Card Recall" fills a third of its band (a level's card backs a tenth);
    // no orange pause button in the top right corner, as a level would have.
    EXPECT_GT(warmShare(60, 100, 420, 170), 0.2) << "the main menu's title";
    EXPECT_LT(warmShare(430, 5, 475, 50), 0.1) << "no game's pause button";
}
