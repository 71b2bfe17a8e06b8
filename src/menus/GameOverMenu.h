#pragma once
// The game-over dialog (menu 3), shown when a challenge level is lost, by a wrong card or by
// the clock: "game.over", the total of the run (never a level score), "main.menu" and
// "replay.level", which plays the same level again with the total kept.

#include "menus/GameCompleteMenu.h"

class GameOverMenu : public GameCompleteMenu {
public:
    // Colour of the total's line.
    static constexpr engine::ColorRGB kTotalColor{220, 200, 7};

    // Autoreleased; null when the set-up fails.
    static GameOverMenu* create();
    bool init() override;

    // Plays the button sound first.
    void replay(engine::Ref* sender);

protected:
    GameOverMenu() = default;
};
