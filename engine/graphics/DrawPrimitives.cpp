/*
 * Turns polygons given in a node's space into triangles or lines for the platform behind the
 * current renderer. Both draw calls check their input, map the vertices through the renderer's
 * node-to-world transform into pixels and submit them at once. Outlines take colour and width from
 * the shared pen, whereas fills get their colour as an argument and leave the pen alone.
 */
#include "engine/graphics/DrawPrimitives.h"

#include <vector>

#include "engine/backend/Backend.h"
#include "engine/graphics/Renderer.h"

namespace engine {
namespace {

struct Pen {
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    float lineWidth = 1.0f;
};

Pen& pen() {
    static Pen state;
    return state;
}

std::vector<backend::Vertex> toPixels(const Renderer& renderer, const Point* vertices, unsigned count,
                                      const ColorRGBA& color) {
    const backend::Tint tint{color.r, color.g, color.b, color.a};
    std::vector<backend::Vertex> pixels;
    pixels.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        pixels.push_back(renderer.toPixelVertex(renderer.nodeToWorld().apply(vertices[i]), 0.0f, 0.0f, tint));
    }
    return pixels;
}

}  // namespace

void drawSolidPoly(const Point* vertices, unsigned count, const ColorRGBA& color) {
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || vertices == nullptr || count < 3 || color.a <= 0.0f) {
        return;
    }
    const std::vector<backend::Vertex> pixels = toPixels(*renderer, vertices, count, color);
    std::vector<int> indices;
    // Each triangle starts at vertex 0: four vertices give 0,1,2 and 0,2,3. The check for count <
    // 3 above also keeps the unsigned count - 2 from wrapping round.
    indices.reserve(static_cast<std::size_t>(count - 2) * 3);
    for (unsigned i = 1; i + 1 < count; ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    renderer->platform().drawTriangles(nullptr, pixels.data(), static_cast<int>(pixels.size()), indices.data(),
                                       static_cast<int>(indices.size()), backend::BlendMode::Alpha);
}

void drawPoly(const Point* vertices, unsigned count, bool closed) {
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || vertices == nullptr || count < 2) {
        return;
    }
    const std::vector<backend::Vertex> pixels = toPixels(*renderer, vertices, count, pen().color);
    // Two points make a single segment, so closing them would only draw the same line back.
    renderer->platform().drawLines(pixels.data(), static_cast<int>(pixels.size()), closed && count > 2,
                                   pen().lineWidth * renderer->contentScale());
}

void setDrawColor(const ColorRGBA& color) { pen().color = color; }

ColorRGBA getDrawColor() { return pen().color; }

// Negative and NaN widths both fail the comparison and become 0.
void setLineWidth(float width) { pen().lineWidth = width > 0.0f ? width : 0.0f; }

float getLineWidth() { return pen().lineWidth; }

}  // namespace engine
