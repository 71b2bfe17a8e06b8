// The drawn rectangle: its geometry at several content scale factors, its two hit tests at their
// edges, the switch between fill and outline, and that every change reaches the next frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "cards/Rectangle.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/DrawPrimitives.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/Platform.h"
#include "support/engine/FakePlatform.h"
#include "support/sdl/OffscreenPlatform.h"

using engine::ColorRGBA;
using engine::Director;
using engine::Point;
using engine::Rect;
using engine::Size;
using Kind = FakePlatform::DrawRecord::Kind;

namespace {

// Half transparent, so a test can tell that the alpha reached the drawing and was not replaced by
// the opaque default.
constexpr ColorRGBA kHalfBlack{0.0f, 0.0f, 0.0f, 0.5f};

// A window of the given pixel size at a content scale factor.
void setWindow(float pixelWidth, float pixelHeight, float factor) {
    // The window size in points is the pixel size divided by the factor: 480 by 800 pixels at
    // factor 2 give 240 by 400 points.
    engine::RenderView::getInstance()->setFrameSize(pixelWidth, pixelHeight);
    Director::getInstance()->setContentScaleFactor(factor);
    Director::getInstance()->setRenderView(engine::RenderView::getInstance());
}

// The node is alone in a new running scene, so each draw call of a frame belongs to it and the
// tests can count them.
void stage(engine::Node* node) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    Director::getInstance()->runWithScene(scene);
}

// Runs the rectangle against a platform that records draw calls, so the tests read vertices,
// colours and line widths instead of pixels.
class RectangleTest : public testing::Test {
protected:
    void SetUp() override { engine::setCurrentPlatform(&platform); }
    void TearDown() override {
        // The director lets go of its scene first, then the pool frees what is left. Both happen
        // while the platform member still exists, as the fixture is destroyed after TearDown.
        Director::getInstance()->purge();
        engine::AutoreleasePool::getInstance()->drain();
    }
    // Surface and window get the same size and factor; if they differed, the recorded pixels would
    // not match the points the test laid out.
    void openSurface(int width, int height, float factor) {
        engine::backend::SurfaceConfig config;
        config.pixelWidth = width;
        config.pixelHeight = height;
        config.contentScale = factor;
        platform.openSurface(config);
        setWindow(static_cast<float>(width), static_cast<float>(height), factor);
    }
    // The draw calls of the frame mainLoop drew, or none when it drew no frame.
    std::vector<FakePlatform::DrawRecord> nextFrame() {
        // mainLoop may decide to draw nothing, and draws() could then still hold the records of an
        // earlier frame. The frame counter tells a skipped frame from a drawn one.
        const int before = platform.framesBegun();
        Director::getInstance()->mainLoop(1.0 / 60.0);
        return platform.framesBegun() > before ? platform.draws() : std::vector<FakePlatform::DrawRecord>{};
    }
    FakePlatform platform;
};

}  // namespace

// The defaults matter to callers that pass just a rect: filled, opaque white, and anchored at the
// lower-left corner so that the position equals the rect's origin.
TEST_F(RectangleTest, CreateWithARectOnlyIsFilledWhiteAndLaidOutFromTheRect) {
    Rectangle* rectangle = Rectangle::create(Rect(10, 20, 100, 50));
    ASSERT_NE(rectangle, nullptr);
    EXPECT_TRUE(rectangle->getIsSolid());
    EXPECT_EQ(rectangle->getColor(), (ColorRGBA{1, 1, 1, 1}));
    EXPECT_EQ(rectangle->getRect(), Rect(10, 20, 100, 50));
    EXPECT_EQ(rectangle->getPosition(), Point(10, 20));
    EXPECT_EQ(rectangle->getContentSize(), Size(100, 50));
    EXPECT_EQ(rectangle->getAnchorPoint(), Point(0, 0));
    EXPECT_FALSE(rectangle->isTouchEnabled()) << "the rectangle takes no touches of its own";

    Rectangle* outline = Rectangle::create(Rect(0, 0, 1, 1), kHalfBlack, false);
    EXPECT_FALSE(outline->getIsSolid());
    EXPECT_EQ(outline->getColor(), kHalfBlack);
}

struct FactorCase {
    float factor;
    // Gives the case a readable form in failure messages, where the test framework would otherwise
    // print raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const FactorCase& c) { return os << "factor " << c.factor; }
};

class RectangleAtFactor : public RectangleTest, public testing::WithParamInterface<FactorCase> {};

// The vertices are kept in pixels, the primitives take points: a backdrop of the whole screen
// must cover exactly the whole surface, whatever the factor.
TEST_P(RectangleAtFactor, VerticesAreInPixelsAndTheBackdropCoversExactlyTheSurface) {
    const float f = GetParam().factor;
    // The surface grows with the factor, so the window stays 320 by 480 points in each case; at
    // factor 1.5 it is 480 by 720 pixels.
    openSurface(static_cast<int>(320 * f), static_cast<int>(480 * f), f);
    const Size win = Director::getInstance()->getWinSize();
    ASSERT_EQ(win, Size(320, 480));

    Rectangle* small = Rectangle::create(Rect(10, 20, 100, 50));
    const auto& v = small->getVertices();
    // The vertices are relative to the node, so they start at (0, 0) although the rect lies at
    // (10, 20). At factor 1.5 the far corner is (150, 75).
    EXPECT_EQ(v[0], Point(0, 0));
    EXPECT_EQ(v[1], Point(100 * f, 0));
    EXPECT_EQ(v[2], Point(100 * f, 50 * f));
    EXPECT_EQ(v[3], Point(0, 50 * f));

    Rectangle* backdrop = Rectangle::create(Rect(0, 0, win.width, win.height), kHalfBlack);
    stage(backdrop);
    Director::getInstance()->drawScene();
    ASSERT_EQ(platform.draws().size(), 1u);
    const FakePlatform::DrawRecord& fill = platform.draws()[0];
    ASSERT_EQ(fill.kind, Kind::Triangles);
    ASSERT_EQ(fill.vertices.size(), 4u);
    const float pixelWidth = 320 * f;
    const float pixelHeight = 480 * f;
    // Points count upwards from the bottom and surface rows downwards from the top, so the node's
    // first vertex (0, 0) lands at the full pixel height.
    const Point expected[4] = {{0, pixelHeight}, {pixelWidth, pixelHeight}, {pixelWidth, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(fill.vertices[i].x, expected[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(fill.vertices[i].y, expected[i].y) << "vertex " << i;
    }
    EXPECT_FLOAT_EQ(fill.vertices[0].color.a, 0.5f);
}

// At factor 1 points and pixels are the same and a mix-up of the two would go unseen; 1.5 and 2
// reveal it, as a factor applied twice or not at all gives other numbers.
INSTANTIATE_TEST_SUITE_P(Factors, RectangleAtFactor,
                         testing::Values(FactorCase{1.0f}, FactorCase{1.5f}, FactorCase{2.0f}));

struct PointCase {
    Point point;
    bool inside;
    friend std::ostream& operator<<(std::ostream& os, const PointCase& c) { return os << c.point; }
};

class RectangleContainsPoint : public RectangleTest, public testing::WithParamInterface<PointCase> {};

// The rectangle spans x 10 to 110 and y 20 to 70 with both ends included, so neighbours that share
// an edge both claim a point on it.
TEST_P(RectangleContainsPoint, AllFourEdgesCountAsInside) {
    Rectangle* rectangle = Rectangle::create(Rect(10, 20, 100, 50));
    EXPECT_EQ(rectangle->containsPoint(GetParam().point), GetParam().inside);
}

// The four corners and the middle are inside; then each side is passed by half a point in turn, so
// a wrong comparison on one side fails just its own case.
INSTANTIATE_TEST_SUITE_P(Edges, RectangleContainsPoint,
                         testing::Values(PointCase{{10, 20}, true}, PointCase{{110, 70}, true},
                                         PointCase{{110, 20}, true}, PointCase{{10, 70}, true},
                                         PointCase{{60, 45}, true}, PointCase{{110.5f, 70}, false},
                                         PointCase{{9.5f, 45}, false}, PointCase{{60, 19.5f}, false},
                                         PointCase{{60, 70.5f}, false}));

// A second rectangle, whether it is expected to meet the first, and a few words that name the case
// in a failure message.
struct RectCase {
    Rect other;
    bool meets;
    const char* what;
    friend std::ostream& operator<<(std::ostream& os, const RectCase& c) { return os << c.other << " " << c.what; }
};

class RectangleContainsRect : public RectangleTest, public testing::WithParamInterface<RectCase> {};

// Despite its name the method tests for overlap. A shared corner is enough, and a rectangle far
// larger than this one also gives true, so it cannot be used to ask whether something fits inside.
TEST_P(RectangleContainsRect, AnswersWhetherTheyMeetNotWhetherOneHoldsTheOther) {
    Rectangle* rectangle = Rectangle::create(Rect(10, 20, 100, 50));
    EXPECT_EQ(rectangle->containsRect(GetParam().other), GetParam().meets);
}

// The second case ends at (10, 20), exactly the near corner, and still meets. The one 9.5 wide
// ends half a point short of x = 10 and does not.
INSTANTIATE_TEST_SUITE_P(Cases, RectangleContainsRect,
                         testing::Values(RectCase{{110, 70, 5, 5}, true, "touches the top-right corner"},
                                         RectCase{{0, 0, 10, 20}, true, "touches the lower-left corner"},
                                         RectCase{{0, 0, 500, 500}, true, "encloses it"},
                                         RectCase{{50, 30, 5, 5}, true, "lies inside"},
                                         RectCase{{110.5f, 70, 5, 5}, false, "just right of it"},
                                         RectCase{{20, 70.5f, 5, 5}, false, "just above it"},
                                         RectCase{{0, 30, 9.5f, 5}, false, "just left of it"},
                                         RectCase{{20, 0, 5, 19.5f}, false, "just below it"}));

TEST_F(RectangleTest, OutlineSwitchShowsAOneWideClosedOutlineAtTheNextFrameAndLeavesThePenSet) {
    openSurface(480, 800, 2.0f);
    Rectangle* rectangle = Rectangle::create(Rect(10, 20, 100, 50), ColorRGBA{1, 0, 0, 1});
    stage(rectangle);
    std::vector<FakePlatform::DrawRecord> frame = nextFrame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].kind, Kind::Triangles);

    // The rectangle must set its own line width before drawing; if it relied on the current one,
    // the outline would come out 3 points wide, which is 6 pixels.
    engine::setLineWidth(3.0f);  // someone else's drawing left a wide pen
    rectangle->setIsSolid(false);
    frame = nextFrame();
    ASSERT_EQ(frame.size(), 1u) << "the switch shows at the next frame";
    const FakePlatform::DrawRecord& outline = frame[0];
    EXPECT_EQ(outline.kind, Kind::Lines);
    EXPECT_TRUE(outline.closed);
    EXPECT_FLOAT_EQ(outline.lineWidth, 2.0f) << "one point wide, in pixels at factor 2";
    ASSERT_EQ(outline.vertexCount, 4);
    // Left edge 10 x 2 = 20 pixels, and below it the right edge (10 + 100) x 2 = 220.
    EXPECT_FLOAT_EQ(outline.vertices[0].x, 20.0f);
    EXPECT_FLOAT_EQ(outline.vertices[2].x, 220.0f);
    EXPECT_FLOAT_EQ(outline.vertices[0].color.r, 1.0f);
    // The rectangle does not put the former colour back, so code that draws after it must choose
    // its own.
    EXPECT_EQ(engine::getDrawColor(), (ColorRGBA{1, 0, 0, 1})) << "the drawing colour stays set";
}

// The director draws only frames in which something changed; a change to a field the rectangle
// is drawn from must show at the next frame, not up to a second later.
struct SetterCase {
    // One change to a rectangle, kept as a function so that a single test body can serve each
    // setter.
    const char* what;
    std::function<void(Rectangle*)> change;
    friend std::ostream& operator<<(std::ostream& os, const SetterCase& c) { return os << c.what; }
};

class RectangleChange : public RectangleTest, public testing::WithParamInterface<SetterCase> {};

TEST_P(RectangleChange, ShowsAtTheNextFrame) {
    Rectangle* rectangle = Rectangle::create(Rect(0, 0, 50, 50), ColorRGBA{1, 1, 1, 1});
    stage(rectangle);
    // The first frame uses up the redraw caused by staging, and the second proves that nothing is
    // pending. A frame after the change can then have no other cause.
    ASSERT_FALSE(nextFrame().empty());
    ASSERT_TRUE(nextFrame().empty()) << "a still screen is not drawn again";
    GetParam().change(rectangle);
    EXPECT_FALSE(nextFrame().empty());
}

// A new setter whose field affects the drawing belongs in this list; one that forgets to ask for a
// redraw fails here.
INSTANTIATE_TEST_SUITE_P(Setters, RectangleChange,
                         testing::Values(SetterCase{"setColor", [](Rectangle* r) { r->setColor(kHalfBlack); }},
                                         SetterCase{"setIsSolid", [](Rectangle* r) { r->setIsSolid(false); }},
                                         SetterCase{"setRect", [](Rectangle* r) { r->setRect(Rect(5, 5, 40, 40)); }}));

// The real SDL platform, offscreen at factor 2: the filled rectangle lands on exactly its pixels.
TEST(RectanglePixels, FillCoversExactlyItsPixelsAtFactorTwo) {
    std::unique_ptr<engine::backend::Platform> platform = openOffscreenPlatform(200, 160, 2.0f);
    ASSERT_NE(platform, nullptr);
    // The director has to be given the same 200 by 160 pixels and factor as the surface, or the
    // points would map to other pixels.
    setWindow(200, 160, 2.0f);
    // Points (10, 20)-(40, 35): pixels x 20 to 80, rows 160 - 70 = 90 to 160 - 40 = 120.
    stage(Rectangle::create(Rect(10, 20, 30, 15), ColorRGBA{1, 0, 0, 1}));
    Director::getInstance()->drawScene();
    using engine::backend::sdltesting::readPixel;
    // One or two pixels inside each corner of the fill, which covers x 20 to 80 and rows 90 to
    // 120.
    for (const auto& [x, y] : {std::pair{21, 91}, std::pair{78, 91}, std::pair{21, 118}, std::pair{78, 118}}) {
        EXPECT_EQ(readPixel(*platform, x, y).r, 255) << "inside at pixel " << x << ", " << y;
    }
    // Two pixels or so beyond each side in turn: left, right, above and below. Together with the
    // inner samples they hold each edge to within a few pixels.
    for (const auto& [x, y] : {std::pair{18, 100}, std::pair{82, 100}, std::pair{50, 88}, std::pair{50, 122}}) {
        EXPECT_EQ(readPixel(*platform, x, y).r, 0) << "outside at pixel " << x << ", " << y;
    }
    // The order matters: scene and pooled objects go while the platform still works, then the
    // current platform is cleared before the local pointer destroys it.
    Director::getInstance()->purge();
    engine::AutoreleasePool::getInstance()->drain();
    engine::setCurrentPlatform(nullptr);
}
