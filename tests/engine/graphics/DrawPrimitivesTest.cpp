// Immediate polygon drawing from inside a node's draw(), in that node's points.

#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/DrawPrimitives.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"
#include "support/engine/FakePlatform.h"

using engine::ColorRGBA;
using engine::Point;

namespace {

// Draws the rectangle (0, 0)-(100, 50) of its own space, filled or as an outline.
class Shape : public engine::Node {
public:
    static Shape* create(bool solid) {
        auto* shape = new Shape(solid);
        shape->init();
        shape->autorelease();
        return shape;
    }
    // Both parameters go unused: the corners are passed on in the node's own points, and the
    // drawing functions have to place them on the screen themselves.
    void draw(engine::Renderer& /*renderer*/, const engine::AffineTransform& /*nodeToWorld*/) override {
        const Point corners[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        if (mSolid) {
            engine::drawSolidPoly(corners, 4, ColorRGBA{0.0f, 0.0f, 0.0f, 0.5f});
        } else {
            // No colour or width is passed, so the outline takes whatever setDrawColor and
            // setLineWidth left behind.
            engine::drawPoly(corners, 4, true);
        }
    }

private:
    explicit Shape(bool solid) : mSolid(solid) {}
    bool mSolid;
};

class DrawPrimitivesTest : public testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the director is purged and the pool
    // drained while the context and the platform still exist.
    void TearDown() override {
        engine::Director::getInstance()->purge();
        engine::AutoreleasePool::getInstance()->drain();
    }
    // Draws exactly one frame with the node two levels deep. The parent's offset of (5, 5) means
    // that a node's own position is not its world position, so a transform that skipped the parent
    // would be noticed.
    void drawInScene(engine::Node* node, float contentScale) {
        engine::Director* director = engine::Director::getInstance();
        director->setContentScaleFactor(contentScale);
        engine::Scene* scene = engine::Scene::create();
        engine::Node* parent = engine::Node::create();
        parent->setPosition(5, 5);
        parent->addChild(node);
        scene->addChild(parent);
        director->runWithScene(scene);
        director->drawScene();
    }
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
};

}  // namespace

TEST_F(DrawPrimitivesTest, SolidPolygonIsAFanInTheDrawingNodesSpace) {
    Shape* shape = Shape::create(true);
    // Together with the parent's (5, 5) this puts the shape's origin at world (10, 20).
    shape->setPosition(5, 15);
    drawInScene(shape, 2.0f);
    ASSERT_EQ(platform.draws().size(), 1u);
    const auto& fill = platform.draws()[0];
    EXPECT_EQ(fill.kind, FakePlatform::DrawRecord::Kind::Triangles);
    EXPECT_EQ(fill.texture, nullptr);
    // Four corners make two triangles that share corner 0.
    EXPECT_EQ(fill.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(fill.vertices.size(), 4u);
    // World (10, 20) is pixel (20, 800 - 40) at a content scale of 2.
    EXPECT_FLOAT_EQ(fill.vertices[0].x, 20.0f);
    EXPECT_FLOAT_EQ(fill.vertices[0].y, 760.0f);
    EXPECT_FLOAT_EQ(fill.vertices[2].x, 220.0f);
    // The opposite corner is world (110, 70), so its pixel is (220, 800 - 140): y is flipped, and
    // the shape's top has the smaller value.
    EXPECT_FLOAT_EQ(fill.vertices[2].y, 660.0f);
    EXPECT_FLOAT_EQ(fill.vertices[1].color.a, 0.5f);
}

TEST_F(DrawPrimitivesTest, OutlineUsesTheColourAndWidthLeftSet) {
    // The pen is set before the frame starts and Shape never touches it, so the red found in the
    // vertices below must have come from here.
    engine::setDrawColor(ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
    engine::setLineWidth(1.0f);
    drawInScene(Shape::create(false), 2.0f);
    ASSERT_EQ(platform.draws().size(), 1u);
    const auto& outline = platform.draws()[0];
    EXPECT_EQ(outline.kind, FakePlatform::DrawRecord::Kind::Lines);
    EXPECT_TRUE(outline.closed);
    EXPECT_FLOAT_EQ(outline.lineWidth, 2.0f) << "one point is two pixels at scale 2";
    // The closing edge is told by the closed flag, not by repeating the first corner as a fifth
    // vertex.
    EXPECT_EQ(outline.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(outline.vertices[3].color.r, 1.0f);
    EXPECT_EQ(engine::getDrawColor(), (ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f})) << "the pen stays set";
}

TEST_F(DrawPrimitivesTest, NothingIsDrawnOutsideAFrameOrForDegeneratePolygons) {
    const Point corners[3] = {{0, 0}, {1, 0}, {1, 1}};
    // No frame has begun and no renderer has been made by this test, so these valid polygons must
    // be ignored and not crash.
    engine::drawSolidPoly(corners, 3, ColorRGBA{1, 1, 1, 1});
    engine::drawPoly(corners, 3, true);
    EXPECT_TRUE(platform.draws().empty());

    platform.beginFrame({});
    engine::Renderer renderer(platform, 1.0f, 800.0f);
    // A fill needs at least three points and an outline at least two; a null array draws nothing
    // even with a valid count.
    engine::drawSolidPoly(corners, 2, ColorRGBA{1, 1, 1, 1});
    engine::drawSolidPoly(nullptr, 3, ColorRGBA{1, 1, 1, 1});
    engine::drawPoly(corners, 1, false);
    EXPECT_TRUE(platform.draws().empty());
    // The same corners now draw, which shows that the calls above were turned down for their input
    // and not for want of a frame.
    engine::drawSolidPoly(corners, 3, ColorRGBA{1, 1, 1, 1});
    EXPECT_EQ(platform.draws().size(), 1u) << "inside a frame it draws";
}
