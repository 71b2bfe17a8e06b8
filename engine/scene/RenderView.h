#pragma once
// The engine's shared rendering view: the size in pixels of the surface the host draws on.
// The host sets it when its surface is created; the director reads its window size from it.

#include "engine/core/Types.h"

namespace engine {

class RenderView {
public:
    static RenderView* getInstance();

    const Size& getFrameSize() const { return mFrameSize; }
    void setFrameSize(float width, float height) { mFrameSize = Size(width, height); }

private:
    // Built by the first call or by the engine context, dropped only by the context.
    friend class EngineContext;
    static RenderView* sInstance;
    RenderView() = default;
    Size mFrameSize{480.0f, 800.0f};
};

}  // namespace engine
