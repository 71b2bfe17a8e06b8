/*
 * Checks the helpers that size sprites and cut tiles out of pictures, files and sheets. Sizing
 * changes a sprite's scale, content size, anchor and texture sampling together, so the tests look
 * at these side by side and repeat calls to show that nothing adds up. Tile tests compare texture
 * rectangles at content scale factors 1 and 2, because some results are in points and others in
 * pixels. The last test writes a small sheet to a temporary folder and counts how often it is
 * handed to the frame cache.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cards/SpriteUtility.h"
#include "engine/core/Array.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "support/game/GameFixture.h"

using engine::Point;
using engine::Rect;
using engine::Size;
using engine::Sprite;

namespace {

// Registers pictures of known pixel sizes, so that the scales expected below can be worked out by
// hand.
class SpriteUtilityTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform.setTextureSize("wide.png", 100, 50);
        platform.setTextureSize("strip.png", 80, 40);
        platform.setTextureSize("square.png", 80, 80);
        platform.setTextureSize("portrait.png", 720, 1200);
    }
    void TearDown() override {
        // One test raises the factor to 2; putting it back here keeps the following tests at
        // factor 1 even if that test stops early.
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
        GameFixture::TearDown();
    }
    std::vector<Rect> rects(engine::Array* tiles) {
        std::vector<Rect> out;
        for (engine::Ref* tile : *tiles) {
            // The cast is unchecked, so this helper may be given just the tile arrays made by
            // SpriteUtility, which hold sprites.
            out.push_back(static_cast<Sprite*>(tile)->getTextureRect());
        }
        return out;
    }
};

void expectScale(engine::Node* node, float x, float y) {
    EXPECT_FLOAT_EQ(node->getScaleX(), x);
    EXPECT_FLOAT_EQ(node->getScaleY(), y);
}

}  // namespace

TEST_F(SpriteUtilityTest, SizingScalesFromThePicturesOwnSizeEveryTime) {
    Sprite* sprite = Sprite::create("wide.png");
    SpriteUtility::sizeSprite(sprite, Size(40, 40));
    // The picture is 100 by 50, so the scales are 40 / 100 = 0.4 and 40 / 50 = 0.8.
    expectScale(sprite, 0.4f, 0.8f);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 40));
    // The content size now reads 40 by 40. Scaling from that would give 1.0, so the same result
    // again shows that the picture's own size is used.
    SpriteUtility::sizeSprite(sprite, Size(40, 40));
    expectScale(sprite, 0.4f, 0.8f);
    // An anchor other than the origin, so that the check below can see the sizing move it back.
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    SpriteUtility::sizeSprite(sprite, Size(80, 20));
    expectScale(sprite, 0.8f, 0.4f);
    EXPECT_EQ(sprite->getContentSize(), Size(80, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0, 0)) << "every sizing puts the anchor at the origin";
    EXPECT_TRUE(sprite->getTexture()->isAntiAliased());
    EXPECT_EQ(SpriteUtility::sizeNode(sprite), Size(100, 50));
}

// The larger of the two ratios is used for both axes. For 390 by 844 they are 0.542 and 0.703, so
// the width becomes 720 x 0.703 = 506.4, and x is (390 - 506.4) / 2 = -58.2.
TEST_F(SpriteUtilityTest, ACoveringPictureKeepsItsShapeAndIsCutEquallyFromBothSides) {
    const struct {
        Size screen;
        Size shown;
        Point at;
    } cases[] = {
        {{480, 800}, {480, 800}, {0, 0}},               // the picture's own shape
        {{390, 844}, {506.4f, 844}, {-58.2f, 0}},       // a tall phone: the sides go
        {{320, 480}, {320, 533.333f}, {0, -26.6667f}},  // a short one: top and bottom go
        {{1200, 720}, {1200, 2000}, {0, -640}},         // landscape
    };
    for (const auto& c : cases) {
        Sprite* sprite = Sprite::create("portrait.png");
        sprite->setAnchorPoint(Point(0.5f, 0.5f));
        SpriteUtility::coverBox(sprite, c.screen);
        // Names the screen in each failure, since all the cases share the same expectations.
        SCOPED_TRACE(testing::Message() << c.screen);
        EXPECT_NEAR(sprite->getContentSize().width, c.shown.width, 0.01f);
        EXPECT_NEAR(sprite->getContentSize().height, c.shown.height, 0.01f);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), sprite->getScaleY()) << "not stretched";
        EXPECT_NEAR(sprite->getPosition().x, c.at.x, 0.01f);
        EXPECT_NEAR(sprite->getPosition().y, c.at.y, 0.01f);
        EXPECT_EQ(sprite->getAnchorPoint(), Point(0, 0));
        EXPECT_TRUE(sprite->getTexture()->isAntiAliased());
    }
}

// A size of zero means "leave it as it is": the scale set before stays, the content size is the
// picture's, and the texture switches to unsmoothed sampling.
TEST_F(SpriteUtilityTest, ZeroSizeKeepsTheNaturalSizeWithCrispSampling) {
    Sprite* sprite = Sprite::create("wide.png");
    sprite->setScale(2.0f);
    SpriteUtility::sizeSprite(sprite, Size(0, 0));
    expectScale(sprite, 2.0f, 2.0f);
    EXPECT_EQ(sprite->getContentSize(), Size(100, 50));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0, 0));
    EXPECT_FALSE(sprite->getTexture()->isAntiAliased());
    // The sampling belongs to the texture: sizing another sprite of it decides for both.
    SpriteUtility::sizeSprite(Sprite::create("wide.png"), Size(10, 10));
    EXPECT_TRUE(sprite->getTexture()->isAntiAliased());
}

TEST_F(SpriteUtilityTest, SizeNodeGivesThePictureSize) {
    platform.setTextureSize("icon.png", 64, 64);
    Sprite* sprite = Sprite::create("icon.png");
    SpriteUtility::sizeSprite(sprite, Size(32, 16));
    // The scales are 0.5 and 0.25, yet the answer is the 64 by 64 of the picture and not the 32 by
    // 16 on screen.
    EXPECT_EQ(SpriteUtility::sizeNode(sprite), Size(64, 64));
}

TEST_F(SpriteUtilityTest, DesignSizesScaleWithTheScreen) {
    Sprite* sprite = Sprite::create("wide.png");
    SpriteUtility::sizeSpriteProp(sprite, Size(40, 40));  // 480 wide: factor 1.5
    EXPECT_EQ(sprite->getContentSize(), Size(60, 60));
    Sprite* natural = Sprite::create("wide.png");
    // Zero times the factor is still zero, so the natural size is kept here too and is not
    // enlarged by 1.5.
    SpriteUtility::sizeSpriteProp(natural, Size(0, 0));
    EXPECT_EQ(natural->getContentSize(), Size(100, 50));
}

TEST_F(SpriteUtilityTest, WidthAndHeightChangeOnlyTheirScale) {
    Sprite* sprite = Sprite::create("wide.png");
    SpriteUtility::sizeSprite(sprite, Size(50, 50));
    SpriteUtility::setWidth(sprite, 100);
    // The new width over the content width is 100 / 50 = 2, times the present scale of 0.5, which
    // gives 1.0. The height keeps its scale.
    expectScale(sprite, 2.0f * 0.5f, 1.0f);
    SpriteUtility::setHeight(sprite, 25);
    expectScale(sprite, 1.0f, 0.5f);
    // Neither call updates the content size, so after them it no longer tells how large the sprite
    // appears.
    EXPECT_EQ(sprite->getContentSize(), Size(50, 50));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0, 0));
}

TEST_F(SpriteUtilityTest, NodesWithoutContentKeepTheirScaleInsteadOfBecomingNaN) {
    engine::Node* node = engine::Node::create();
    // An empty node has a content size of zero, and 30 / 0 is no usable scale. The old scale is
    // kept while the content size is still set.
    SpriteUtility::setNodeSize(node, Size(30, 30));
    expectScale(node, 1.0f, 1.0f);
    EXPECT_EQ(node->getContentSize(), Size(30, 30));
    Sprite* flat = Sprite::create("wide.png");
    SpriteUtility::sizeSprite(flat, Size(0, 10));
    // With a width of zero the horizontal scale is zero as well, and working back would divide 0
    // by 0; the width is given as 0 instead. The height works out as 10 / 0.2 = 50.
    EXPECT_EQ(SpriteUtility::sizeNode(flat), Size(0, 50));
}

// Columns run fastest, then rows. Texture rectangles count y downwards from the top of the
// picture, so the second row starts at y = 40.
TEST_F(SpriteUtilityTest, TilesAtScaleFactorOneAreRowMajorFromTheTopLeft) {
    EXPECT_EQ(rects(SpriteUtility::initFromFile("strip.png", 2, 1)),
              (std::vector<Rect>{Rect(0, 0, 40, 40), Rect(40, 0, 40, 40)}));
    EXPECT_EQ(rects(SpriteUtility::initFromFile("square.png", 2, 2)),
              (std::vector<Rect>{Rect(0, 0, 40, 40), Rect(40, 0, 40, 40), Rect(0, 40, 40, 40), Rect(40, 40, 40, 40)}));
    EXPECT_EQ(SpriteUtility::getSize(Sprite::create("strip.png"), 2, 1), Size(40, 40));
}

TEST_F(SpriteUtilityTest, TilesAtScaleFactorTwoAreMeasuredInPixels) {
    // Set before any sprite is made, since a sprite's size in points is worked out from the factor
    // at that time.
    engine::Director::getInstance()->setContentScaleFactor(2.0f);
    Sprite* picture = Sprite::create("strip.png");
    EXPECT_EQ(picture->getContentSize(), Size(40, 20));
    // The two results use different units: getSize gives 80 / 2 = 40 pixels, while the tile
    // rectangles below are in points, 40 / 2 = 20.
    EXPECT_EQ(SpriteUtility::getSize(picture, 2, 1), Size(40, 40));
    EXPECT_EQ(rects(SpriteUtility::initFromFile("strip.png", 2, 1)),
              (std::vector<Rect>{Rect(0, 0, 20, 20), Rect(20, 0, 20, 20)}));
}

// A count of zero would otherwise be a divisor. Callers get an empty array and never null, so they
// can loop over the result without a check.
TEST_F(SpriteUtilityTest, NoColumnsOrRowsGiveNoTiles) {
    for (auto [columns, rows] : {std::pair{0, 1}, std::pair{2, 0}, std::pair{-1, 2}, std::pair{0, 0}}) {
        engine::Array* tiles = SpriteUtility::initFromFile("strip.png", columns, rows);
        ASSERT_NE(tiles, nullptr);
        EXPECT_EQ(tiles->count(), 0u) << columns << " x " << rows;
    }
}

TEST_F(SpriteUtilityTest, SubSpritesAreMeasuredFromTheSourceRegion) {
    Sprite* tile = SpriteUtility::initFromFile("square.png", Rect(40, 40, 40, 40));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTextureRect(), Rect(40, 40, 40, 40));
    Sprite* inner = SpriteUtility::initFromSprite(tile, Rect(10, 5, 20, 20));
    // The inner rect is added to the tile's own origin: 40 + 10 = 50 and 40 + 5 = 45. Nothing
    // clips it to the tile, so a larger rect would reach into neighbouring tiles.
    EXPECT_EQ(inner->getTextureRect(), Rect(50, 45, 20, 20)) << "the source region's size plays no part";
    EXPECT_EQ(inner->getTexture(), tile->getTexture());
    // No source gives no sprite, so a failed lookup can be passed straight on and tested once at
    // the end.
    EXPECT_EQ(SpriteUtility::initFromSprite(nullptr, Rect(0, 0, 1, 1)), nullptr);
}

// The helper remembers the last sheet by the address of its name and not by the text, so repeated
// calls with one pointer load the sheet once.
TEST_F(SpriteUtilityTest, ASheetGoesToTheFrameCacheOncePerNamePointer) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "card-recall-sheet";
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it.
    std::ofstream(folder / "sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>buttons.png</key><dict><key>frame</key><string>{{0,0},{80,40}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    engine::FileUtils::getInstance()->setAssetsRoot(folder.string());
    const std::string path = "sheet.plist";
    // A second string with equal text but a buffer of its own, which gives another address.
    const std::string samePath = path;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const std::size_t before = cache->addCallCount();

    Sprite* frame = SpriteUtility::initFromPlist(path.c_str(), "buttons.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTextureRect(), Rect(0, 0, 80, 40));
    // The frame is 80 by 40, so two columns give tiles of 40 by 40 measured from the frame's
    // origin in the sheet.
    engine::Array* tiles = SpriteUtility::initFromPlist(path.c_str(), "buttons.png", 2, 1);
    EXPECT_EQ(rects(tiles), (std::vector<Rect>{Rect(0, 0, 40, 40), Rect(40, 0, 40, 40)}));
    Sprite* part = SpriteUtility::initFromPlist(path.c_str(), "buttons.png", Rect(40, 0, 40, 40));
    EXPECT_EQ(part->getTextureRect(), Rect(40, 0, 40, 40));
    // Three calls with the same pointer, one through each overload, have added the sheet once.
    EXPECT_EQ(cache->addCallCount(), before + 1);

    SpriteUtility::initFromPlist(samePath.c_str(), "buttons.png");
    EXPECT_EQ(cache->addCallCount(), before + 2) << "the same text at another address counts as another sheet";
    // Both sides are character pointers, so this compares addresses. The pointer is kept and the
    // text is not copied, so the name has to stay in place while it is the current sheet.
    EXPECT_EQ(SpriteUtility::currentPlist, samePath.c_str());

    // An unknown frame gives null for a single sprite but an empty array for tiles, so the two
    // overloads need different checks from their callers.
    EXPECT_EQ(SpriteUtility::initFromPlist(samePath.c_str(), "missing.png"), nullptr);
    EXPECT_EQ(SpriteUtility::initFromPlist(samePath.c_str(), "missing.png", 2, 1)->count(), 0u);
    EXPECT_EQ(cache->addCallCount(), before + 2);
    std::filesystem::remove_all(folder);
}
