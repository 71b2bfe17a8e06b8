#pragma once
// Immediate drawing of polygons into the frame being drawn, for nodes that draw shapes rather
// than pictures (the game's Rectangle). Vertices are points in the space of the node whose
// draw() is running; outside a frame these calls draw nothing. The draw colour and line width
// stay set for later drawing, as one pen shared by everyone.

#include "engine/core/Types.h"

namespace engine {

// A filled convex polygon (drawn as a fan from the first vertex), blended by the colour's alpha.
void drawSolidPoly(const Point* vertices, unsigned count, const ColorRGBA& color);
// An outline in the current draw colour and line width; closed joins the last vertex to the first.
void drawPoly(const Point* vertices, unsigned count, bool closed);
// Starts as opaque white.
void setDrawColor(const ColorRGBA& color);
ColorRGBA getDrawColor();
// In points (pixels = points x the content scale factor); starts at 1.
void setLineWidth(float width);
float getLineWidth();

}  // namespace engine
