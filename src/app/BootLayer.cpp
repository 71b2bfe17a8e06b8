/*
 * Wraps a new layer in a scene of its own; init turns the keypad on once the base layer is ready,
 * and keyBackClicked then ends the director.
 */
#include "app/BootLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

engine::Scene* BootLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

BootLayer* BootLayer::create() {
    auto* layer = new BootLayer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

bool BootLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    return true;
}

void BootLayer::keyBackClicked() { engine::Director::getInstance()->end(); }
