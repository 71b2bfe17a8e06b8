/*
 * Hands out the one shared view, building it on request if none exists.
 */
#include "engine/scene/RenderView.h"

namespace engine {

RenderView* RenderView::sInstance = nullptr;

RenderView* RenderView::getInstance() {
    if (sInstance == nullptr) {
        sInstance = new RenderView();
    }
    return sInstance;
}

}  // namespace engine
