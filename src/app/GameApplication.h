#pragma once
// The game's application controller: the engine hands control to the game through it once at
// launch (director set-up, the service singletons in their fixed order, the first scene) and
// each time the application goes to the background and returns. It holds no state of its own.

#include "engine/Application.h"

class GameApplication : public engine::Application {
public:
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    void initUtils();
};
