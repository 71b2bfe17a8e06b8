// Sprite sizing as the game relies on it: texture rect in points, content size, anchor, and the
// pixels of the texture and of the surface that a drawn sprite covers.

#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteFrame.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/services/FileUtils.h"
#include "support/engine/FakePlatform.h"

using engine::AffineTransform;
using engine::Director;
using engine::Point;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::backend::PixelRect;

namespace {

// No picture files are written for these tests. The sizes registered with the fake platform decide
// what each texture measures, and they must be set before a test first loads the name.
class SpriteTest : public testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setAssetsRoot("/assets");
        platform.setTextureSize("card.png", 128, 128);
        platform.setTextureSize("wide.png", 100, 50);
    }
    // Draws one sprite alone; the surface is 480 x 800 pixels.
    const FakePlatform::DrawRecord& drawAlone(Sprite* sprite) {
        // The result is a reference to the platform's record rather than a copy, so callers finish
        // with it before they start another frame.
        platform.beginFrame({});
        // The scale factor is read at each call, so a test sets it on the director beforehand. The
        // 800 is the surface height, from which the renderer turns y-up positions into y-down
        // pixels.
        engine::Renderer renderer(platform, Director::getInstance()->getContentScaleFactor(), 800.0f);
        sprite->visit(renderer, AffineTransform{});
        // ASSERT_EQ would not compile here: it returns without a value, and this function returns
        // a reference.
        EXPECT_EQ(platform.draws().size(), 1u);
        return platform.draws().front();
    }
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
};

// Compares within float rounding, because scaled edges such as 100 * 0.4f need not come out exact.
// The label tells the source and target rects apart in a failure.
void expectRect(const PixelRect& actual, const PixelRect& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
    EXPECT_FLOAT_EQ(actual.h, expected.h) << what;
}

}  // namespace

TEST_F(SpriteTest, NewSpriteCoversItsWholeTextureAndIsCentred) {
    Sprite* sprite = Sprite::create("wide.png");
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 100, 50));
    EXPECT_EQ(sprite->getContentSize(), Size(100, 50));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(sprite->getColor(), (engine::ColorRGB{255, 255, 255}));
    EXPECT_EQ(sprite->getOpacity(), 255);
    sprite->setPosition(200, 300);
    const auto& draw = drawAlone(sprite);
    EXPECT_EQ(draw.kind, FakePlatform::DrawRecord::Kind::Texture);
    expectRect(draw.src, {0, 0, 100, 50}, "src");
    // The 100 x 50 sprite centred on (200, 300) spans x from 150 to 250 and y from 275 to 325. Its
    // top edge, 325, becomes 800 - 325 = 475 when y runs down.
    expectRect(draw.dst, {150, 800 - 325, 100, 50}, "dst: centred on its position, y down");
}

TEST_F(SpriteTest, SubRectInPointsSamplesPixelsTimesScaleFactor) {
    struct Case {
        float factor;
        PixelRect expectedSrc;
        PixelRect expectedDst;
    };
    // A 128 x 128 pixel picture, rect (8, 16, 32, 16) in points, anchor (0, 0) at (10, 20).
    for (const Case& c :
         {Case{1.0f, {8, 16, 32, 16}, {10, 800 - 36, 32, 16}}, Case{2.0f, {16, 32, 64, 32}, {20, 800 - 72, 64, 32}}}) {
        // Has to be set before the sprite is made and drawn. At factor 2 the source rect doubles
        // to (16, 32, 64, 32), position (10, 20) becomes (20, 40) in pixels, and the top edge lies
        // at 40 + 32 = 72.
        Director::getInstance()->setContentScaleFactor(c.factor);
        Sprite* sprite =
            Sprite::createWithTexture(engine::TextureCache::getInstance()->addImage("card.png"), Rect(8, 16, 32, 16));
        ASSERT_NE(sprite, nullptr);
        // The content size is in points, so it is the same in both rounds.
        EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(10, 20);
        const auto& draw = drawAlone(sprite);
        expectRect(draw.src, c.expectedSrc, "src");
        expectRect(draw.dst, c.expectedDst, "dst");
    }
}

TEST_F(SpriteTest, SizedSpriteDrawsItsPictureScaledNotItsContentSize) {
    // How the game sizes a sprite: scale to the slot, content size = the slot, anchor (0, 0).
    Sprite* sprite = Sprite::create("wide.png");
    sprite->setScaleX(0.4f);
    sprite->setScaleY(0.8f);
    // Comes after the scaling and must not affect the drawn size. The picture gives 100 * 0.4 = 40
    // by 50 * 0.8 = 40; drawing the content size instead would give 16 x 32.
    sprite->setContentSize(Size(40, 40));
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(10, 20);
    const auto& draw = drawAlone(sprite);
    expectRect(draw.src, {0, 0, 100, 50}, "src");
    expectRect(draw.dst, {10, 800 - 60, 40, 40}, "dst fills the 40 x 40 slot");

    // The card's centring anchor (0.5 / scale) puts the picture's centre on the position.
    sprite->setAnchorPoint(Point(0.5f / 0.4f, 0.5f / 0.8f));
    sprite->setPosition(40, 50);
    platform.beginFrame({});
    const auto& centred = drawAlone(sprite);
    expectRect(centred.dst, {20, 800 - 70, 40, 40}, "centred dst");
}

TEST_F(SpriteTest, SetTextureRectSetsContentSize) {
    Sprite* sprite = Sprite::create("card.png");
    // Setting the rect replaces the content size, whereas setting the content size leaves the rect
    // alone.
    sprite->setTextureRect(Rect(64, 0, 64, 32));
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_EQ(sprite->getTextureRect(), Rect(64, 0, 64, 32));
}

TEST_F(SpriteTest, TintFlipAndBlendReachThePlatform) {
    Sprite* sprite = Sprite::create("card.png");
    sprite->setColor({255, 0, 51});
    sprite->setOpacity(102);
    sprite->setFlipX(true);
    sprite->setBlendAdditive(true);
    sprite->setScaleY(-1.0f);  // a negative scale mirrors as well
    const auto& draw = drawAlone(sprite);
    // Channels are divided by 255: 51 gives 0.2 and opacity 102 gives 0.4. The colour is not
    // multiplied by the opacity, or blue would be 0.08.
    EXPECT_FLOAT_EQ(draw.tint.r, 1.0f);
    EXPECT_FLOAT_EQ(draw.tint.g, 0.0f);
    EXPECT_FLOAT_EQ(draw.tint.b, 0.2f);
    EXPECT_FLOAT_EQ(draw.tint.a, 0.4f);
    EXPECT_TRUE(draw.flipX);
    EXPECT_TRUE(draw.flipY);
    // The mirroring travels in the flip flag, so the target rect keeps a positive height despite
    // the negative scale.
    EXPECT_GT(draw.dst.h, 0.0f);
    EXPECT_EQ(draw.blend, engine::backend::BlendMode::Additive);
}

TEST_F(SpriteTest, FramesAndTexturesThatDoNotExistGiveNoSprite) {
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("unknown.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName(nullptr), nullptr);
    // A file that fails to load differs from a null or unknown frame: the sprite is still created
    // and takes the placeholder's 64 x 64 size. The name must be marked before the first load.
    platform.markMissing("gone.png");
    Sprite* placeholder = Sprite::create("gone.png");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getContentSize(), Size(64, 64));
}

// The frame supplies both texture and rect, so the content size follows the frame's 32 x 64 and
// not the 128 x 128 picture.
TEST_F(SpriteTest, SpriteFromFrameShowsTheFrameRect) {
    engine::SpriteFrame* frame =
        engine::SpriteFrame::create(engine::TextureCache::getInstance()->addImage("card.png"), Rect(32, 0, 32, 64));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), frame->getTexture());
    EXPECT_EQ(sprite->getTextureRect(), Rect(32, 0, 32, 64));
    EXPECT_EQ(sprite->getContentSize(), Size(32, 64));
}
