#pragma once
// The dialog after the last challenge level is won (menu 2): "congratulations", the level's
// score and the total of the run, "main.menu" and "play.again", which starts a new run from
// the first level with a total of 0.

#include "menus/NextLevelMenu.h"

class GameCompleteMenu : public NextLevelMenu {
public:
    // Autoreleased; null when the set-up fails.
    static GameCompleteMenu* create();
    bool init() override;

    // Plays the button sound first.
    void playAgain(engine::Ref* sender);

protected:
    GameCompleteMenu() = default;
};
