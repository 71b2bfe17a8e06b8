// How nodes reach the screen: the perspective geometry of an orbit-camera turn, draw order and
// visibility, and real pixels from the offscreen SDL platform. The last test writes sample
// pictures for people to look at (build/test/samples, or $CARD_RECALL_SAMPLES_DIR).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/DrawPrimitives.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "support/engine/FakePlatform.h"
#include "support/sdl/OffscreenPlatform.h"

using engine::AffineTransform;
using engine::Director;
using engine::OrbitState;
using engine::Point;
using engine::Renderer;
using engine::Size;
using engine::Sprite;
using engine::backend::sdltesting::readPixel;
using engine::backend::sdltesting::Rgba;

namespace {

// Marks the orbit active even for 0 degrees, so tests can check that an active turn which ends up
// facing the viewer is still treated as flat.
OrbitState turned(float angleZ) {
    OrbitState orbit;
    orbit.active = true;
    orbit.angleZ = angleZ;
    return orbit;
}

// A 100 x 140 card, anchor at its centre, placed at (200, 300).
const AffineTransform kCardToWorld{1.0f, 0.0f, 0.0f, 1.0f, 150.0f, 230.0f};
const Size kCard(100.0f, 140.0f);
// Half the card's size, in the card's own space. The transform moves it to (150 + 50, 230 + 70) =
// (200, 300), the point the card turns about.
const Point kCardPivot(50.0f, 70.0f);

// Mesh points come back in world coordinates with y upwards: column 0 is the left edge and row 0
// the bottom one.
Renderer::QuadMesh projectCard(float angleZ) {
    return Renderer::projectQuad(kCard, kCardToWorld, turned(angleZ), kCardPivot, 800.0f);
}

// Top minus bottom, so the height is positive for a visible card.
float edgeHeight(const Renderer::QuadMesh& mesh, int column) {
    return mesh.at(column, Renderer::kMeshRows).y - mesh.at(column, 0).y;
}

// The returned pointer leads into the caller's vector and is valid while that vector lives and is
// not resized.
std::uint8_t* solid(std::vector<std::uint8_t>& pixels, int w, int h, Rgba c) {
    pixels.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
    return pixels.data();
}

engine::Texture* solidTexture(int w, int h, Rgba c) {
    // This buffer is gone when the function returns, so the texture must take its pixels during
    // the call.
    std::vector<std::uint8_t> pixels;
    return engine::Texture::createWithPixels(w, h, solid(pixels, w, h, c));
}

}  // namespace

// --- geometry ---

TEST(OrbitGeometry, FacingQuadIsAxisAlignedAndFillsItsRect) {
    // Whole turns in either direction must give the same corners as no turn. The corners are
    // compared exactly, so rounding left over from sines and cosines of 360 or -720 degrees must
    // not reach them.
    for (float angle : {0.0f, 360.0f, -720.0f}) {
        const Renderer::QuadMesh mesh = projectCard(angle);
        EXPECT_TRUE(mesh.visible);
        EXPECT_EQ(mesh.at(0, 0), Point(150.0f, 230.0f)) << angle;
        // The left edge at 150 plus the width of 100; the top is 230 + 140 = 370.
        EXPECT_EQ(mesh.at(Renderer::kMeshColumns, 0), Point(250.0f, 230.0f)) << angle;
        EXPECT_EQ(mesh.at(Renderer::kMeshColumns, Renderer::kMeshRows), Point(250.0f, 370.0f)) << angle;
        EXPECT_EQ(mesh.at(0, Renderer::kMeshRows), Point(150.0f, 370.0f)) << angle;
        EXPECT_TRUE(Renderer::isFlat(turned(angle)));
    }
    EXPECT_TRUE(Renderer::isFlat(OrbitState{}));
}

TEST(OrbitGeometry, SixtyDegreesIsANarrowerTrapezoidAboutTheCentreLine) {
    const Renderer::QuadMesh mesh = projectCard(60.0f);
    ASSERT_TRUE(mesh.visible);
    // Row 2 is the middle of the four rows, at the height of the pivot.
    const float left = mesh.at(0, 2).x;
    const float right = mesh.at(Renderer::kMeshColumns, 2).x;
    // The cosine of 60 degrees is 0.5, so about 50 of the 100 points remain. Perspective shifts
    // both edges a little, hence the range from 40 to 60.
    EXPECT_LT(right - left, 100.0f * 0.6f) << "about cos 60 of the width";
    EXPECT_GT(right - left, 100.0f * 0.4f);
    // The number of columns is even, so one column lies exactly on the turning axis.
    EXPECT_NEAR(mesh.at(Renderer::kMeshColumns / 2, 0).x, 200.0f, 1e-3f) << "the centre line does not move";
    const float leftHeight = edgeHeight(mesh, 0);
    const float rightHeight = edgeHeight(mesh, Renderer::kMeshColumns);
    EXPECT_GT(std::abs(leftHeight - rightHeight), 5.0f) << "a trapezoid, not a squash";
    EXPECT_GT(rightHeight, 140.0f) << "a positive turn brings the right edge nearer";
    // The top and bottom of an edge average to the pivot's height of 300, so their sum is 600.
    EXPECT_LT(leftHeight, 140.0f);
    // Each edge stays centred on the card's middle height: the turn is about a vertical axis.
    EXPECT_NEAR(mesh.at(0, 0).y + mesh.at(0, Renderer::kMeshRows).y, 2.0f * 300.0f, 1e-3f);
}

TEST(OrbitGeometry, MeshColumnsStayStraightSoTheTextureDoesNotShear) {
    const Renderer::QuadMesh mesh = projectCard(30.0f);
    for (int column = 0; column <= Renderer::kMeshColumns; ++column) {
        for (int row = 1; row <= Renderer::kMeshRows; ++row) {
            // If x varied within a column, the strips of the texture would lean; each column must
            // stay vertical from bottom to top.
            EXPECT_NEAR(mesh.at(column, row).x, mesh.at(column, 0).x, 1e-3f) << "column " << column;
        }
    }
    // Columns crowd towards the far (left) edge: perspective, not an even squash.
    const float nearStrip = mesh.at(Renderer::kMeshColumns, 0).x - mesh.at(Renderer::kMeshColumns - 1, 0).x;
    // A positive turn brings the right edge nearer, so the first strip on the left is the farthest
    // one.
    const float farStrip = mesh.at(1, 0).x - mesh.at(0, 0).x;
    EXPECT_GT(nearStrip, farStrip);
}

TEST(OrbitGeometry, EdgeOnAndBackFacingQuadsAreNotDrawn) {
    // At 90 and -90 degrees the card is seen edge-on. Between 90 and 270 it shows its back, and
    // 269 is the last whole degree of that range.
    for (float angle : {90.0f, 120.0f, 180.0f, 269.0f, -90.0f}) {
        EXPECT_FALSE(projectCard(angle).visible) << angle;
    }
    // One degree to either side of the hidden range is visible again, and -60 is the same turn as
    // 300.
    for (float angle : {89.0f, 271.0f, 300.0f, -60.0f}) {
        EXPECT_TRUE(projectCard(angle).visible) << angle;
    }
}

// --- what reaches the platform ---

namespace {

class RecordedDrawing : public testing::Test {
protected:
    // Names are joined to this root, so "behind.png" reaches the fake platform as
    // "/assets/behind.png", the form in which the draw-order test reads it back.
    void SetUp() override { engine::FileUtils::getInstance()->setAssetsRoot("/assets"); }
    // Draws directly and not through mainLoop, so no time passes and nothing is stepped between
    // the set-up and the picture.
    void drawScene(engine::Scene* scene) {
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->drawScene();
    }
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
};

}  // namespace

TEST_F(RecordedDrawing, TurnedSpriteIsAnEightByFourMeshAndAFacingOneACopy) {
    engine::Scene* scene = engine::Scene::create();
    Sprite* sprite = Sprite::create("card.png");
    scene->addChild(sprite);
    sprite->setOrbit(turned(45.0f));
    drawScene(scene);
    ASSERT_EQ(platform.draws().size(), 1u);
    // Refers to this frame's record. The next drawScene starts the list afresh, so it must be read
    // before then.
    const auto& mesh = platform.draws()[0];
    EXPECT_EQ(mesh.kind, FakePlatform::DrawRecord::Kind::Triangles);
    EXPECT_EQ(mesh.texture, sprite->getTexture()->backendTexture());
    // 8 columns by 4 rows of cells have 9 x 5 = 45 corners.
    EXPECT_EQ(mesh.vertices.size(), 45u);
    // Each of the 32 cells is two triangles of three indices, 192 in all.
    EXPECT_EQ(mesh.indices.size(), 8u * 4u * 6u);
    EXPECT_FLOAT_EQ(mesh.vertices.front().u, 0.0f);
    // Mesh rows go upwards while v goes down the picture, so v starts at 1 and ends at 0. Mixing
    // the two up would draw turned cards upside down.
    EXPECT_FLOAT_EQ(mesh.vertices.front().v, 1.0f) << "the bottom row samples the bottom of the picture";
    EXPECT_FLOAT_EQ(mesh.vertices.back().u, 1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices.back().v, 0.0f);

    sprite->setOrbit(turned(90.0f));
    Director::getInstance()->drawScene();
    EXPECT_TRUE(platform.draws().empty()) << "edge-on draws nothing";
    sprite->setOrbit(turned(0.0f));
    Director::getInstance()->drawScene();
    ASSERT_EQ(platform.draws().size(), 1u);
    // The orbit is still active here but its angle is 0, so the sprite takes the plain copy and
    // not the mesh.
    EXPECT_EQ(platform.draws()[0].kind, FakePlatform::DrawRecord::Kind::Texture);
}

TEST_F(RecordedDrawing, InvisibleNodesAndTheirChildrenDrawNothing) {
    engine::Scene* scene = engine::Scene::create();
    Sprite* parent = Sprite::create("a.png");
    parent->addChild(Sprite::create("b.png"));
    scene->addChild(parent);
    drawScene(scene);
    // Both sprites draw at first, so the empty list below is due to hiding the parent. The child's
    // own flag is not touched.
    EXPECT_EQ(platform.draws().size(), 2u);
    parent->setVisible(false);
    Director::getInstance()->drawScene();
    EXPECT_TRUE(platform.draws().empty());
}

TEST_F(RecordedDrawing, ZOrderDecidesDrawOrder) {
    engine::Scene* scene = engine::Scene::create();
    Sprite* parent = Sprite::create("parent.png");
    Sprite* front = Sprite::create("front.png");
    Sprite* back = Sprite::create("back.png");
    Sprite* behind = Sprite::create("behind.png");
    // Added in an order that differs from their z-orders, so drawing in the order of adding would
    // fail. Negative values come before the parent itself, the others after it.
    parent->addChild(front, 2);
    parent->addChild(back, 1);
    parent->addChild(behind, -1);
    scene->addChild(parent);
    drawScene(scene);
    std::vector<std::string> order;
    for (const auto& draw : platform.draws()) {
        // The cast holds because these textures were made by the fake platform.
        order.push_back(static_cast<const FakePlatform::FakeTexture*>(draw.texture)->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/assets/behind.png", "/assets/parent.png", "/assets/back.png",
                                               "/assets/front.png"}));
}

// --- real pixels, offscreen SDL ---

namespace {

class PixelDrawing : public testing::Test {
protected:
    void SetUp() override {
        offscreen = openOffscreenEngine(480, 800);
        platform = offscreen.platform.get();
        // A fatal failure here keeps the test body from running, so the tests can use platform and
        // scene without checking them.
        ASSERT_NE(platform, nullptr);
        scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // World point (origin bottom-left) to the pixel read back.
    Rgba at(float x, float y) { return readPixel(*platform, static_cast<int>(x), static_cast<int>(800 - y)); }
    // One texture pixel per point. The sprite keeps its centre anchor, so x and y are the middle
    // of the square: 200 with a side of 100 covers 150 to 250.
    Sprite* square(Rgba colour, float x, float y, float side) {
        Sprite* sprite =
            Sprite::createWithTexture(solidTexture(static_cast<int>(side), static_cast<int>(side), colour));
        sprite->setPosition(x, y);
        return sprite;
    }
    OffscreenEngine offscreen;
    // Borrowed from offscreen, which owns it; use it no longer than that member lives.
    engine::backend::Platform* platform = nullptr;  // the offscreen one
    engine::Scene* scene = nullptr;
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
// Also the colour read back where nothing has been drawn.
constexpr Rgba kBlack{0, 0, 0, 255};

// Draws a filled full-screen polygon from its own draw(), as the game's backdrop does.
class Backdrop : public engine::Node {
public:
    static Backdrop* create() {
        // Starts with a reference that belongs to its maker, which autorelease hands to the pool.
        // After that the scene's own reference keeps the node once it is added.
        auto* node = new Backdrop();
        node->init();
        node->autorelease();
        return node;
    }
    void draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/) override {
        // World points of the 480 x 800 surface. The node's transform is ignored, so moving or
        // scaling the node does not move the polygon.
        const Point corners[4] = {{0, 0}, {480, 0}, {480, 800}, {0, 800}};
        // Takes no renderer, so it can draw only while a frame is open, as it is during the
        // director's visit of the scene.
        engine::drawSolidPoly(corners, 4, engine::ColorRGBA{0.0f, 0.0f, 0.0f, 0.5f});
    }
};

}  // namespace

TEST_F(PixelDrawing, HigherZOrderCoversAndHiddenSpritesLeaveNoTrace) {
    // The red square covers x from 150 to 250 and the blue one from 200 to 300, so 240 lies in
    // both and 290 only in the blue one. Red is added first, so adding order would wrongly put
    // blue on top.
    scene->addChild(square(kRed, 200, 200, 100), 1);
    scene->addChild(square(kBlue, 250, 200, 100), 0);
    Sprite* hidden = square(kBlue, 100, 600, 50);
    hidden->setVisible(false);
    scene->addChild(hidden);
    Director::getInstance()->drawScene();
    EXPECT_EQ(at(240, 200), kRed) << "the overlap belongs to the higher z-order";
    EXPECT_EQ(at(290, 200), kBlue);
    EXPECT_EQ(at(100, 600), kBlack);
}

TEST_F(PixelDrawing, TurnedCardIsNarrowerAndTallerAtItsNearEdge) {
    Sprite* card = square(kRed, 240, 400, 200);
    card->setOrbit(turned(60.0f));
    scene->addChild(card);
    Director::getInstance()->drawScene();
    EXPECT_EQ(at(240, 400), kRed);
    // Without the turn the square would reach from 140 to 340, so both 160 and 320 would be red.
    // At 60 degrees it is about 100 wide, roughly 190 to 290.
    EXPECT_EQ(at(160, 400), kBlack) << "cos 60: the left edge moved to about x = 190";
    EXPECT_EQ(at(320, 400), kBlack);
    // The unturned top edge is at y = 500. A point 3 above it is covered on the near side, and one
    // 3 below it is bare on the far side.
    EXPECT_EQ(at(285, 503), kRed) << "near (right) side is taller than 200";
    EXPECT_EQ(at(195, 497), kBlack) << "far (left) side is shorter than 200";
}

TEST_F(PixelDrawing, HalfBlackPolygonDarkensThePictureBelow) {
    // White and 480 wide, so it covers the probed centre and gives the polygon something to
    // darken.
    scene->addChild(square({255, 255, 255, 255}, 240, 400, 480));
    scene->addChild(Backdrop::create());
    Director::getInstance()->drawScene();
    const Rgba grey = at(240, 400);
    // Half of 255 is 127.5; the tolerance allows for the rounding of the blend.
    EXPECT_NEAR(grey.r, 128, 2);
    EXPECT_EQ(grey.r, grey.b);
    engine::drawSolidPoly(nullptr, 0, {});  // outside a frame: nothing, and no crash
}

TEST_F(PixelDrawing, MissingPictureShowsTheCheckerPlaceholder) {
    Sprite* sprite = Sprite::create("no-such-picture.png");
    sprite->setAnchorPoint(Point(0, 0));
    scene->addChild(sprite);
    Director::getInstance()->drawScene();
    // The sprite sits at the origin with its anchor in the corner, so these points count from the
    // picture's bottom-left. The colour changes between x = 2 and x = 10 in the same row, which
    // shows a checker and not a plain fill.
    EXPECT_EQ(at(2, 2), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(2, 62), (Rgba{255, 0, 255, 255})) << "the top-left square is magenta";
    EXPECT_EQ(at(10, 62), (Rgba{0, 0, 0, 255}));
}

// --- samples for people to look at ---

namespace {

std::filesystem::path samplesFolder() {
    const char* chosen = std::getenv("CARD_RECALL_SAMPLES_DIR");
    // The macro must be a string literal, because it is joined to "/samples" by placing the two
    // side by side.
    std::filesystem::path folder = chosen != nullptr ? chosen : CARD_RECALL_BINARY_DIR "/samples";
    // Makes missing parent folders too and accepts a folder that is already there; when it cannot
    // create one it throws, which fails the test.
    std::filesystem::create_directories(folder);
    return folder;
}

// A picture that shows shearing at once: a grid of lines and a diagonal-free frame.
engine::Texture* gridTexture() {
    const int side = 256;
    std::vector<std::uint8_t> pixels(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Lines are 3 pixels thick and come every 32. The first ones, at 0 to 2, form the left
            // and top of the frame; 253 to 255 are added by hand to close it, since the last
            // regular line starts at 224.
            const bool line = x % 32 < 3 || y % 32 < 3 || x > side - 4 || y > side - 4;
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * side + x) * 4)];
            // Between the lines red grows to the right and blue grows downwards, so a mirrored or
            // upside-down picture can be told from a correct one.
            p[0] = line ? 20 : static_cast<std::uint8_t>(x);
            p[1] = line ? 20 : 180;
            p[2] = line ? 20 : static_cast<std::uint8_t>(y);
            p[3] = 255;
        }
    }
    return engine::Texture::createWithPixels(side, side, pixels.data());
}

void burstAt(engine::Node* parent, Point where, float cardWidth, float scaleFactor) {
    // A factor of 1.5 allows 225 particles. Half a second at 350 per second emits about 175, so
    // the limit does not thin out the ring.
    engine::ParticleSystem* burst = engine::ParticleSystem::create(static_cast<unsigned>(150 * scaleFactor));
    burst->setTexture(engine::TextureCache::getInstance()->addImage("fire.png"));
    burst->setEmissionRate(350.0f);
    burst->setDuration(1.0f);
    burst->setEmitterMode(engine::ParticleSystem::Mode::Radius);
    burst->setStartRadius(cardWidth * 0.5f);
    burst->setEndRadius(cardWidth * 0.5f);
    burst->setAngle(90.0f);
    burst->setAngleVar(360.0f);
    burst->setLife(1.0f);
    burst->setLifeVar(0.5f);
    burst->setStartSize(5.0f * scaleFactor);
    burst->setStartSizeVar(5.0f * scaleFactor);
    burst->setEndSize(engine::ParticleSystem::kStartSizeEqualToEndSize);
    burst->setStartColor({1.0f, 1.0f, 0.0f, 0.6f});
    burst->setEndColor({0.0f, 0.0f, 0.0f, 1.0f});
    burst->setBlendAdditive(true);
    // Keeps the picture the same from run to run.
    burst->setRandomSeed(3);
    // Set before the steps below, because particles stay where they were emitted and don't follow
    // a later move.
    burst->setPosition(where);
    parent->addChild(burst);
    // Half a second by hand, as no main loop runs here. The shortest life is also half a second,
    // so the ring is at its fullest about now.
    for (int frame = 0; frame < 30; ++frame) {
        burst->update(1.0f / 60.0f);
    }
}

}  // namespace

TEST_F(PixelDrawing, WritesSamplePictures) {
    const std::filesystem::path folder = samplesFolder();
    Director* director = Director::getInstance();
    // Saves what the scene holds and then empties it for the next picture. Each sample therefore
    // has to call background() again first.
    const auto save = [&](const char* name) {
        const std::filesystem::path file = folder / name;
        EXPECT_TRUE(director->saveScreenshot(file.string())) << file;
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        scene->removeAllChildren();
    };
    // Scales by width, so the picture fills the 480 points across and its height follows in
    // proportion. The z-order of -1 keeps it behind whatever is added at the default 0.
    const auto background = [&] {
        Sprite* picture = Sprite::create("game_background.png");
        picture->setAnchorPoint(Point(0, 0));
        picture->setScale(480.0f / picture->getContentSize().width);
        scene->addChild(picture, -1);
    };

    background();
    Sprite* face = Sprite::create("faces/apple.png");
    face->setPosition(240, 400);
    scene->addChild(face);
    save("sprite.png");

    background();
    const struct {
        float scale;
        Point at;
    } scaled[] = {{0.5f, {90, 170}}, {1.0f, {320, 200}}, {1.6f, {240, 570}}};
    for (const auto& each : scaled) {
        Sprite* sprite = Sprite::create("faces/apple.png");
        sprite->setScale(each.scale);
        sprite->setPosition(each.at);
        scene->addChild(sprite);
    }
    save("sprite-scaled.png");

    background();
    // The burst by itself, so its ring of glows can be seen.
    burstAt(scene, Point(240, 400), 150.0f, 1.5f);
    save("particle-burst-alone.png");

    background();
    // As in the game at a scale factor of 1.5: the burst on a layer under the card.
    Sprite* card = Sprite::create("back.png");
    // Brings a picture 256 pixels wide to 150 points, the card width passed to burstAt, so the
    // ring has the same width as the card.
    card->setScale(150.0f / 256.0f);
    card->setPosition(240, 400);
    // The burst is added later at z-order 0, so the card needs 1 to stay on top of it.
    scene->addChild(card, 1);
    burstAt(scene, Point(240, 400), 150.0f, 1.5f);
    save("particle-burst.png");

    engine::Texture* grid = gridTexture();
    for (float angle : {30.0f, 60.0f}) {
        background();
        // The grid shows whether straight lines stay straight under perspective; the ordinary card
        // below it has the same turn for comparison.
        Sprite* gridCard = Sprite::createWithTexture(grid);
        gridCard->setPosition(240, 560);
        gridCard->setOrbit(turned(angle));
        scene->addChild(gridCard);
        Sprite* faceCard = Sprite::create("faces/apple.png");
        faceCard->setScale(0.8f);
        faceCard->setPosition(240, 210);
        faceCard->setOrbit(turned(angle));
        scene->addChild(faceCard);
        // Exact comparison works here because the angle is the very literal from the list, with no
        // arithmetic in between.
        save(angle == 30.0f ? "card-turn-30.png" : "card-turn-60.png");
    }

    background();
    scene->addChild(Sprite::create("faces/apple.png"));
    // The sprite was added last, and its z-order of 0 is above the background's -1, so it is the
    // last child.
    scene->getChildren().back()->setPosition(240, 400);
    // The z-order of 10 puts the half-black polygon over both the background and the card.
    scene->addChild(Backdrop::create(), 10);
    save("backdrop-half-black.png");
}
