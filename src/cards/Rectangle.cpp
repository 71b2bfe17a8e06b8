/*
 * Keeps one rectangle in three forms: mRect in the parent's coordinates for the hit tests, the
 * layer's position and content size, and corner vertices in pixels for drawing. setRect updates
 * them together, and the setters mark the frame dirty so that draw runs again with the new fields.
 */
#include "cards/Rectangle.h"

#include "engine/graphics/DrawPrimitives.h"
#include "engine/scene/Director.h"

namespace {
constexpr engine::ColorRGBA kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}

Rectangle* Rectangle::create(const engine::Rect& rect) { return create(rect, kWhite, true); }

Rectangle* Rectangle::create(const engine::Rect& rect, const engine::ColorRGBA& color) {
    return create(rect, color, true);
}

Rectangle* Rectangle::create(const engine::Rect& rect, const engine::ColorRGBA& color, bool isSolid) {
    auto* rectangle = new Rectangle();
    return engine::autoreleasedOrNull(rectangle, rectangle->init(rect, color, isSolid));
}

bool Rectangle::init(const engine::Rect& rect, const engine::ColorRGBA& color, bool isSolid) {
    if (!engine::Layer::init()) {
        return false;
    }
    setRect(rect);
    // With the anchor at (0, 0) the position set by setRect is the lower-left corner.
    setAnchorPoint(engine::Point(0.0f, 0.0f));
    setColor(color);
    setIsSolid(isSolid);
    return true;
}

engine::Rect Rectangle::getRect() const { return mRect; }

void Rectangle::setRect(const engine::Rect& rect) {
    // Move the rectangle through setRect: setPosition alone would leave mRect, and with it the hit
    // tests, at the old place. With a factor of 2 a 100 by 50 rectangle gets corners up to (200,
    // 100), which draw divides back to (100, 50).
    mRect = rect;
    const float f = engine::Director::getInstance()->getContentScaleFactor();
    const float w = rect.size.width * f;
    const float h = rect.size.height * f;
    mVertices = {engine::Point(0.0f, 0.0f), engine::Point(w, 0.0f), engine::Point(w, h), engine::Point(0.0f, h)};
    setPosition(rect.origin);
    setContentSize(rect.size);
    markDirty();
}

bool Rectangle::getIsSolid() const { return mIsSolid; }

void Rectangle::setIsSolid(bool isSolid) {
    mIsSolid = isSolid;
    markDirty();
}

engine::ColorRGBA Rectangle::getColor() const { return mColor; }

void Rectangle::setColor(const engine::ColorRGBA& color) {
    mColor = color;
    markDirty();
}

bool Rectangle::containsPoint(const engine::Point& point) const { return mRect.containsPoint(point); }

bool Rectangle::containsRect(const engine::Rect& rect) const { return mRect.intersectsRect(rect); }

void Rectangle::draw(engine::Renderer& /*renderer*/, const engine::AffineTransform& /*nodeToWorld*/) {
    // The vertices are in pixels; the primitives take points of the layer's space.
    const float f = engine::Director::getInstance()->getContentScaleFactor();
    std::array<engine::Point, 4> points{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = engine::Point(mVertices[i].x / f, mVertices[i].y / f);
    }
    engine::setLineWidth(1.0f);
    if (mIsSolid) {
        engine::drawSolidPoly(points.data(), 4, mColor);
    } else {
        // The outline takes its colour from the drawing state, while the filled form gets it as an
        // argument.
        engine::setDrawColor(mColor);
        engine::drawPoly(points.data(), 4, true);
    }
}
