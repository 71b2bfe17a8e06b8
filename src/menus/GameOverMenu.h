#pragma once
// The game-over dialog (menu 3), shown when a challenge level is lost, by a wrong card or by
// the clock: "game.over", the total of the run (never a level score), "main.menu" and
// "replay.level", which plays the same level again with the total kept. Under the caption a
// line says why the level was lost: "loss.time" or "loss.wrong.card".

#include "menus/GameCompleteMenu.h"

class GameOverMenu : public GameCompleteMenu {
public:
    // Colour of the total's line.
    static constexpr engine::ColorRGB kTotalColor{220, 200, 7};
    // Colour of the line that says why.
    static constexpr engine::ColorRGB kReasonColor{255, 128, 104};

    // Autoreleased; null when the set-up fails.
    static GameOverMenu* create();
    bool init() override;
    // As the level-complete dialog's, and the reason the level was lost.
    void show() override;

    // Plays the button sound first.
    void replay(engine::Ref* sender);

    // Empty while no game scene has lost a level under it.
    engine::Label* getReasonLabel() const { return mReasonLabel; }

protected:
    GameOverMenu() = default;

private:
    engine::Label* mReasonLabel = nullptr;  // not retained: a child of the dialog
};
