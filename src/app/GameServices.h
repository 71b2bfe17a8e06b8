#pragma once
// The game's static services as one thing with a start and a stop. They keep the static
// interfaces the game's design gives them (SettingsManager::prefsById, MenuManager::showMenu,
// ...); what is started here in one order is stopped here in the reverse one, so that a second
// start in the same process (a second game in one test program) meets nothing of the first.

class GameServices {
public:
    // Each service may use the ones before it: the menus read the screen metrics, the images
    // and the stored sound setting. The application's launch starts them (initUtils).
    static void start();
    // Lets go of everything the services hold and forgets what a game left behind (the stack of
    // menus, the task checker, the board's measures, the running total, a host's offer of a new
    // shape). Before the engine context goes: the menus hold textures of its platform.
    static void stop();
};
