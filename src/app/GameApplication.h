#pragma once
// The game's application controller: the engine hands control to the game through it once at
// launch (director set-up, the service singletons in their fixed order, the first scene) and
// each time the application goes to the background and returns. It holds no state of its own.

#include <string>
#include <vector>

#include "engine/scene/Application.h"

class GameApplication : public engine::Application {
public:
    // Hands the engine the game's identity (window title, per-user folder, store header, installed
    // assets folder, log prefix); the host makes the application before it opens the surface.
    GameApplication();

    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    // The service singletons in their start-up order; tests that need the services call it too.
    static void initUtils();
    // The host gave the director a window of a new shape: lays the game out again for it (the
    // screen metrics, every menu, a new main menu). Only at a safe moment: the main menu with
    // no menu shown; anywhere else it does nothing and says false, and the host asks again later.
    static bool relayout();
    // The main menu with no menu shown over it and no scene change under way: where relayout
    // acts, and where a back key would end the game.
    static bool atBareMainMenu();
    // The pictures of the first screen, under the assets folder: a host may have them decoded
    // while it opens the surface.
    static std::vector<std::string> firstScreenPictures();
};
