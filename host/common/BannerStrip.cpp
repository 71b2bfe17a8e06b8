/*
 * Draws a flat grey band across the full window width, from the bottom edge up to a fixed height,
 * as two untextured triangles.
 */
#include "BannerStrip.h"

#include "engine/backend/Backend.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Director.h"

BannerStrip* BannerStrip::create(float height) {
    auto* strip = new BannerStrip();
    strip->mHeight = height;
    strip->autorelease();
    return strip;
}

void BannerStrip::draw(engine::Renderer& renderer, const engine::AffineTransform& /*nodeToWorld*/) {
    // The edges come from the window size and mHeight alone. The node's transform is ignored, so
    // moving or scaling the node leaves the band where it is.
    const float width = engine::Director::getInstance()->getWinSize().width;
    const float top = renderer.toPixelY(mHeight);
    const float bottom = renderer.toPixelY(0.0f);
    const float right = renderer.toPixelX(width);
    const engine::backend::Tint grey{0.55f, 0.55f, 0.6f, 1.0f};
    const engine::backend::Vertex quad[4] = {
        {0.0f, top, 0, 0, grey}, {right, top, 0, 0, grey}, {right, bottom, 0, 0, grey}, {0.0f, bottom, 0, 0, grey}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.platform().drawTriangles(nullptr, quad, 4, indices, 6, engine::backend::BlendMode::Alpha);
}
