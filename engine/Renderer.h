#pragma once
// What nodes draw through during one frame: the platform backend plus the conversion from
// world points (origin bottom-left, y up) to surface pixels (origin top-left, y down).

#include "engine/Types.h"

namespace engine {
namespace backend {
class Platform;
}

class Renderer {
public:
    Renderer(backend::Platform& platform, float contentScale, float surfacePixelHeight)
        : mPlatform(platform), mContentScale(contentScale), mSurfaceHeight(surfacePixelHeight) {}

    backend::Platform& platform() const { return mPlatform; }
    float contentScale() const { return mContentScale; }
    float toPixelX(float worldX) const { return worldX * mContentScale; }
    float toPixelY(float worldY) const { return mSurfaceHeight - worldY * mContentScale; }

private:
    backend::Platform& mPlatform;
    float mContentScale;
    float mSurfaceHeight;
};

}  // namespace engine
