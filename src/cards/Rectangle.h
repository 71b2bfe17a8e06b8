#pragma once
// A layer that draws one axis-aligned rectangle, filled or as a 1-point outline, and answers
// whether a point or another rectangle meets it. The menu manager dims the screen under its
// dialogs with one: the whole screen in half-transparent black.
//
// The vertices are kept multiplied by the content scale factor (in pixels of the layer's own
// space); drawing divides them back, since the engine's primitives take points. The rectangle
// is drawn every frame from its fields, so each setter marks the frame changed: the director
// draws only frames in which something changed.

#include <array>

#include "engine/scene/Layer.h"

class Rectangle : public engine::Layer {
public:
    // Filled white.
    static Rectangle* create(const engine::Rect& rect);
    // Filled in color.
    static Rectangle* create(const engine::Rect& rect, const engine::ColorRGBA& color);
    static Rectangle* create(const engine::Rect& rect, const engine::ColorRGBA& color, bool isSolid);
    using engine::Layer::init;
    virtual bool init(const engine::Rect& rect, const engine::ColorRGBA& color, bool isSolid);

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    // rect is in the parent's coordinates: the layer moves to its origin and takes its size.
    virtual engine::Rect getRect() const;
    virtual void setRect(const engine::Rect& rect);
    virtual bool getIsSolid() const;
    virtual void setIsSolid(bool isSolid);
    virtual engine::ColorRGBA getColor() const;
    virtual void setColor(const engine::ColorRGBA& color);

    // Both in the parent's coordinates, all edges counting: whether point lies in the rectangle,
    // and whether rect meets it at all (touching edges count; not whether one holds the other).
    bool containsPoint(const engine::Point& point) const;
    bool containsRect(const engine::Rect& rect) const;

    // Counter-clockwise from the lower-left corner, multiplied by the content scale factor.
    const std::array<engine::Point, 4>& getVertices() const { return mVertices; }

protected:
    Rectangle() = default;

private:
    std::array<engine::Point, 4> mVertices{};
    engine::Rect mRect;
    bool mIsSolid = true;
    engine::ColorRGBA mColor{1.0f, 1.0f, 1.0f, 1.0f};
};
