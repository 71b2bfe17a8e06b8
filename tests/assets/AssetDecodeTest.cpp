// Every picture, sound and font among the game's assets opens with the real decoders, so a
// broken file is found here and not by a player.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> assetsWithExtension(const std::string& extension) {
    std::vector<std::string> found;
    std::error_code error;
    const fs::path root = CARD_RECALL_ASSETS_DIR;
    if (!fs::is_directory(root, error)) {
        return found;
    }
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (it->is_regular_file(error) && ext == extension) {
            found.push_back(it->path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

class AssetDecodeTest : public testing::Test {
protected:
    void SetUp() override {
        engine::backend::SurfaceConfig config;
        config.offscreen = true;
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

TEST_F(AssetDecodeTest, EverySoundDecodes) {
    const auto sounds = assetsWithExtension(".mp3");
    if (sounds.empty()) {
        GTEST_SKIP() << "no .mp3 found under " << CARD_RECALL_ASSETS_DIR;
    }
    for (const std::string& path : sounds) {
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
            EXPECT_GT(text->pixelWidth(), text->pixelHeight() / 2) << path;
        }
    }
}

}  // namespace
