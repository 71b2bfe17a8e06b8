// Every picture, sound and font among the game's assets opens with the real decoders, so a
// broken file is found here and not by a player.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Returns the paths of the regular files below the assets root that have this extension. Only the
// file's extension is lowered, so the argument must be lower case with its dot: ".png" also finds
// A.PNG. A missing root gives an empty list, which the tests turn into a skip.
std::vector<std::string> assetsWithExtension(const std::string& extension) {
    std::vector<std::string> found;
    std::error_code error;
    const fs::path root = CARD_RECALL_ASSETS_DIR;
    if (!fs::is_directory(root, error)) {
        return found;
    }
    // The error_code overloads report instead of throwing; an error in the walk ends the loop and
    // keeps the files found so far.
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::string ext = it->path().extension().string();
        // The parameter is unsigned char because tolower is undefined for negative char values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (it->is_regular_file(error) && ext == extension) {
            found.push_back(it->path().string());
        }
    }
    // Directory order is unspecified; sorting makes failures appear in the same order on every
    // run.
    std::sort(found.begin(), found.end());
    return found;
}

class AssetDecodeTest : public testing::Test {
protected:
    void SetUp() override {
        engine::backend::SurfaceConfig config;
        config.offscreen = true;
        // Loading and drawing below need an open surface. If this fails, the test body is not run.
        ASSERT_TRUE(platform->openSurface(config));
    }
    std::unique_ptr<engine::backend::Platform> platform = engine::backend::createSdlPlatform();
};

TEST_F(AssetDecodeTest, EveryPictureLoads) {
    const auto pictures = assetsWithExtension(".png");
    if (pictures.empty()) {
        GTEST_SKIP() << "no .png found under " << CARD_RECALL_ASSETS_DIR;
    }
    for (const std::string& path : pictures) {
        auto texture = platform->loadTexture(path);
        EXPECT_NE(texture, nullptr) << path;
        if (texture != nullptr) {
            EXPECT_GT(texture->pixelWidth(), 0) << path;
            EXPECT_GT(texture->pixelHeight(), 0) << path;
        }
    }
}

TEST_F(AssetDecodeTest, TheDialogPanelHidesWhatLiesUnderIt) {
    // Drawn over red and over green: inside its round corners, every pixel must
    // come out the same, whatever lay under it.
    auto panel = platform->loadTexture(std::string(CARD_RECALL_ASSETS_DIR) + "/menu_background.png");
    ASSERT_NE(panel, nullptr);
    // At half its size, as a 320-point phone shows a dialog, so that it fits the surface.
    const int w = panel->pixelWidth() / 2;
    const int h = panel->pixelHeight() / 2;
    // The panel has to fit, since the loops below index the frame with panel coordinates.
    ASSERT_LE(w, platform->pixelWidth());
    ASSERT_LE(h, platform->pixelHeight());
    // Clears the frame to the given colour, draws the panel at half size in the top left corner
    // and reads the pixels back.
    auto drawOver = [&](const engine::backend::Tint& under) {
        platform->beginFrame(under);
        const engine::backend::PixelRect whole{0, 0, static_cast<float>(panel->pixelWidth()),
                                               static_cast<float>(panel->pixelHeight())};
        const engine::backend::PixelRect half{0, 0, static_cast<float>(w), static_cast<float>(h)};
        platform->drawTexture(*panel, whole, half, engine::backend::Tint{}, engine::backend::BlendMode::Alpha, false,
                              false);
        return engine::backend::sdltesting::readFrame(*platform);
    };
    const auto overRed = drawOver({1, 0, 0, 1});
    const auto overGreen = drawOver({0, 1, 0, 1});
    const int frameWidth = platform->pixelWidth();
    // One value per pixel, row after row without padding: the index y * frameWidth + x relies on
    // it.
    ASSERT_EQ(overRed.size(), static_cast<std::size_t>(frameWidth * platform->pixelHeight()));
    const int corner = w / 14;  // a little more than the frame's outer radius
    const int margin = 2;       // the smoothed outer edge
    int seeThrough = 0;
    for (int y = margin; y < h - margin; ++y) {
        for (int x = margin; x < w - margin; ++x) {
            // Skips the four corner squares only, as both coordinates must lie near an edge. With
            // w = 280 the corner is 20, so x = 5 is skipped at y = 5 but checked halfway down.
            if ((x < corner || x >= w - corner) && (y < corner || y >= h - corner)) {
                continue;
            }
            const std::uint32_t a = overRed[static_cast<std::size_t>(y * frameWidth + x)];
            const std::uint32_t b = overGreen[static_cast<std::size_t>(y * frameWidth + x)];
            // An opaque pixel is equal in both frames. One at half opacity would keep about half
            // of the red in one and of the green in the other, a difference near 128. Blue is 0
            // under both, so it tells nothing.
            const int red = static_cast<int>((a >> 16) & 0xff) - static_cast<int>((b >> 16) & 0xff);
            const int green = static_cast<int>((a >> 8) & 0xff) - static_cast<int>((b >> 8) & 0xff);
            // Differences of 1 or 2 steps out of 255 still count as equal.
            seeThrough += std::abs(red) > 2 || std::abs(green) > 2 ? 1 : 0;
        }
    }
    EXPECT_EQ(seeThrough, 0) << "pixels of the panel that let the screen under it show";
}

TEST_F(AssetDecodeTest, EverySoundDecodes) {
    const auto sounds = assetsWithExtension(".mp3");
    if (sounds.empty()) {
        GTEST_SKIP() << "no .mp3 found under " << CARD_RECALL_ASSETS_DIR;
    }
    for (const std::string& path : sounds) {
        // EXPECT lets the loop go on, so one run names each file that fails.
        EXPECT_TRUE(engine::backend::sdltesting::soundDecodes(path)) << path;
    }
}

TEST_F(AssetDecodeTest, EveryFontRendersText) {
    const auto fonts = assetsWithExtension(".ttf");
    if (fonts.empty()) {
        GTEST_SKIP() << "no .ttf found under " << CARD_RECALL_ASSETS_DIR;
    }
    for (const std::string& path : fonts) {
        auto text = platform->renderText(path, 24, "Card Recall 0123\nLevel 12", engine::backend::TextAlign::Center);
        EXPECT_NE(text, nullptr) << path;
        if (text != nullptr) {
            // The text has two lines, so half the height is about one line. The longer line has 16
            // characters and must be wider than that, which collapsed glyphs would not be.
            EXPECT_GT(text->pixelWidth(), text->pixelHeight() / 2) << path;
        }
    }
}

}  // namespace
