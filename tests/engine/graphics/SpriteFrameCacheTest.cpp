// Sprite sheets: frames read from a plist beside their picture, all or nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/SpriteFrame.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/services/FileUtils.h"
#include "support/engine/FakePlatform.h"

using engine::Rect;
using engine::SpriteFrameCache;

namespace {

// Builds a plist around ready-made frame entries. Both arguments are spliced in as raw XML, so a
// test can pass broken entries; an empty metadata argument leaves a sheet that names no picture.
std::string sheet(const std::string& frames,
                  const std::string& metadata = "<key>textureFileName</key><string>sheet.png</string>") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>)" +
           frames + R"(</dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>)" +
           metadata + R"(</dict>
</dict></plist>)";
}

// The last argument becomes an element name, because a plist writes a boolean as an element:
// "true" ends up as <true/>. The rect goes in as text, unchecked, which lets a test pass a
// malformed one.
std::string frame(const std::string& name, const std::string& rect, const char* rotated = "false") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><" + rotated + "/></dict>";
}

class SpriteFrameCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test gets a folder named after itself, so files written by one test cannot turn up
        // in another.
        folder = std::filesystem::temp_directory_path() /
                 ("sheet-test-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
        // The picture only has to exist on disk. Its contents are no real image; the 64 x 32 size
        // comes from what the fake platform is told below.
        std::ofstream(folder / "sheet.png") << "picture";
        engine::FileUtils::getInstance()->setAssetsRoot(folder.string());
        platform.setTextureSize("sheet.png", 64, 32);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the text is complete before a cache reads it.
    void write(const char* name, const std::string& text) { std::ofstream(folder / name) << text; }

    // Must stay declared above the context: members are built in this order and destroyed in
    // reverse, and the context keeps to this platform's address.
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
    std::filesystem::path folder;
};

// Two frames that fit the 64 x 32 picture. The second rect is written with spaces after its commas
// and the first without, so both spellings have to parse.
const std::string kTwoFrames = frame("a.png", "{{0,0},{32,16}}") + frame("b.png", "{{32, 0}, {32, 32}}");

}  // namespace

TEST_F(SpriteFrameCacheTest, ReadsFramesInPointsOnTheSheetPicture) {
    for (float factor : {1.0f, 2.0f}) {
        engine::Director::getInstance()->setContentScaleFactor(factor);
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        // Empties the cache so that the second round checks frames read at factor 2, not those
        // left from factor 1.
        cache->removeAll();
        write("cards.plist", sheet(kTwoFrames));
        cache->addSpriteFramesWithFile("cards.plist");
        ASSERT_EQ(cache->frameCount(), 2u);
        engine::SpriteFrame* a = cache->spriteFrameByName("a.png");
        engine::SpriteFrame* b = cache->spriteFrameByName("b.png");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // At factor 2 the 32 x 16 pixel frame becomes 16 x 8 points, and the second frame starts
        // at x = 16 with 16 x 16 points. Dividing by 1 or 2 is exact here, so plain equality works
        // on floats.
        EXPECT_EQ(a->getRect(), Rect(0, 0, 32 / factor, 16 / factor));
        EXPECT_EQ(b->getRect(), Rect(32 / factor, 0, 32 / factor, 32 / factor));
        EXPECT_EQ(a->getTexture(), b->getTexture());
        // The pixel width stays 64 in both rounds; only the frame rects follow the scale factor.
        EXPECT_EQ(a->getTexture()->getPixelsWide(), 64);
        EXPECT_FALSE(a->getTexture()->isPlaceholder());
    }
    // One entry after two rounds: removing the frames must not cause the picture to be loaded
    // again.
    EXPECT_EQ(platform.texturesLoaded(), std::vector<std::string>{(folder / "sheet.png").string()})
        << "the picture is named by the metadata, beside the plist, and cached";
}

TEST_F(SpriteFrameCacheTest, CountsEveryHandInAndKnowsNoOtherFrames) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    write("cards.plist", sheet(kTwoFrames));
    cache->addSpriteFramesWithFile("cards.plist");
    cache->addSpriteFramesWithFile("cards.plist");
    cache->addSpriteFramesWithFile("missing.plist");
    cache->addSpriteFramesWithFile(nullptr);
    // The counter rises with every call, including the repeated sheet, the missing file and the
    // null name. The frame count stays at 2 because the repeated sheet brings the same names.
    EXPECT_EQ(cache->addCallCount(), 4u);
    EXPECT_EQ(cache->frameCount(), 2u);
    EXPECT_EQ(cache->spriteFrameByName("c.png"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName(nullptr), nullptr);
}

// The cases from "letters in a rect" onwards put two good frames before one bad entry. Finding no
// "a.png" afterwards shows that a single bad frame discards the whole sheet, including the frames
// read before it.
TEST_F(SpriteFrameCacheTest, MalformedSheetsAddNothing) {
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"not XML", "{{0,0},{1,1}}"},
        {"cut off", sheet(kTwoFrames).substr(0, 120)},
        {"no frames", R"(<plist version="1.0"><dict><key>metadata</key><dict/></dict></plist>)"},
        {"not a plist", "<dict><key>frames</key><dict>" + kTwoFrames + "</dict></dict>"},
        {"letters in a rect", sheet(kTwoFrames + frame("c.png", "{{0,0},{a,8}}"))},
        {"three numbers", sheet(kTwoFrames + frame("c.png", "{{0,0},{8}}"))},
        {"negative size", sheet(kTwoFrames + frame("c.png", "{{0,0},{-8,8}}"))},
        {"trailing garbage", sheet(kTwoFrames + frame("c.png", "{{0,0},{8,8}}x"))},
        {"rotated frame", sheet(kTwoFrames + frame("c.png", "{{0,0},{8,8}}", "true"))},
        {"frame without a rect",
         sheet(kTwoFrames + "<key>c.png</key><dict><key>offset</key><string>{0,0}</string></dict>")},
    };
    for (const auto& c : cases) {
        write("bad.plist", c.text);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bad.plist");
        // The cache is not emptied between cases, so a zero here also means that no earlier case
        // left a frame behind.
        EXPECT_EQ(SpriteFrameCache::getInstance()->frameCount(), 0u) << c.why;
        EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("a.png"), nullptr) << c.why;
    }
}

TEST_F(SpriteFrameCacheTest, ExternalEntitiesAreNeverRead) {
    // The file holds a well-formed rect on purpose. Were the entity expanded, x.png would have a
    // usable rect, so the failed lookup cannot be put down to bad text in the file.
    write("secret.txt", "{{0,0},{8,8}}");
    write("evil.plist", R"(<?xml version="1.0"?>
<!DOCTYPE plist [<!ENTITY rect SYSTEM ")" +
                            (folder / "secret.txt").string() + R"(">]>
<plist version="1.0"><dict><key>frames</key><dict>
<key>x.png</key><dict><key>frame</key><string>&rect;</string></dict>
</dict></dict></plist>)");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("evil.plist");
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("x.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, SheetWithoutPictureNameUsesItsOwnNameAndPathsStayInTheAssets) {
    std::ofstream(folder / "tiles.png") << "picture";
    // With empty metadata the picture's name has to come from the sheet's own: tiles.plist leads
    // to tiles.png, which is why that file is created first.
    write("tiles.plist", sheet(frame("t.png", "{{0,0},{4,4}}"), ""));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tiles.plist");
    ASSERT_NE(SpriteFrameCache::getInstance()->spriteFrameByName("t.png"), nullptr);
    EXPECT_EQ(platform.texturesLoaded().back(), (folder / "tiles.png").string());

    write("escape.plist", sheet(kTwoFrames));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("../escape.plist");
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("a.png"), nullptr);
}
