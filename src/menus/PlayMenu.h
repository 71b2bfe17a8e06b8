#pragma once
// The pause dialog (menu 0), shown when the game scene's pause button is pressed and when the
// application goes to the background during a level: "paused" over a lower panel, with
// "main.menu" (back to the main menu) and "continue" (the level goes on where it stopped).
// Over a level still in its preview the task row lies face down while the dialog is up.

#include "menus/MenuScene.h"

class PlayMenu : public MenuScene {
public:
    // Autoreleased; null when the set-up fails.
    static PlayMenu* create();
    bool init() override;
    // Switch the scene off and on, as every dialog does, and cover and uncover a previewed row.
    void show() override;
    void hide() override;

    // Both play the button sound first.
    void gameMenu(engine::Ref* sender);
    void continueGame(engine::Ref* sender);

protected:
    PlayMenu() = default;
};
