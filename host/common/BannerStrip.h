#pragma once
// Stands in for a phone's ad banner: a plain band across the bottom of the window, so the strip
// that every layout keeps free can be seen on a desktop.

#include "engine/scene/Node.h"

class BannerStrip : public engine::Node {
public:
    static BannerStrip* create(float height);
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    BannerStrip() = default;
    float mHeight = 0.0f;
};
