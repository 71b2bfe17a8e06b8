#pragma once
// STAND-IN, header only, until the main menu of the menus branch lands: an empty main-menu
// layer that takes the menus over, as the real one does when it is set up. The menus branch
// owns this file; its version replaces this one whole.

#include "engine/scene/Scene.h"
#include "game/SceneDelegate.h"
#include "menus/MenuManager.h"

class GameMenu : public SceneDelegate {
public:
    static engine::Scene* scene() {
        engine::Scene* scene = engine::Scene::create();
        auto* layer = new GameMenu();
        layer->init();
        layer->autorelease();
        MenuManager::initialize(layer);
        scene->addChild(layer);
        return scene;
    }

protected:
    GameMenu() = default;
};
