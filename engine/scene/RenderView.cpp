#include "engine/scene/RenderView.h"

namespace engine {

RenderView* RenderView::getInstance() {
    static RenderView view;
    return &view;
}

}  // namespace engine
