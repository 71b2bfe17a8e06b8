#pragma once
// The first screen while the main menu is being built: an empty layer whose back key ends the
// application, as the main menu's will.

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class BootLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    static BootLayer* create();
    bool init() override;
    void keyBackClicked() override;
};
