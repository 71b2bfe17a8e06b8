#pragma once
// The practice chooser (menu 4): "practice.choose" over the three difficulties and a close
// button on the panel's top right corner. It is shown over the main menu (its practice entry)
// and over the game scene whenever a practice game ends. A difficulty starts a practice game,
// in the running game scene if there is one, otherwise in a new one; the close button closes
// the chooser over the main menu and leads back to the main menu over a game scene. When it
// comes back at the end of a practice game, a line under the caption says whether that game
// was won or lost.

#include "common/GameEnums.h"
#include "menus/MenuScene.h"

namespace engine {
class Label;
class Menu;
}  // namespace engine

class PracticeMenu : public MenuScene {
public:
    // Autoreleased; null when the set-up fails.
    static PracticeMenu* create();
    bool init() override;
    // Switches the scene off, then says how the practice game under it ended, if it did.
    void show() override;

    void startEasy(engine::Ref* sender);
    void startNormal(engine::Ref* sender);
    void startHard(engine::Ref* sender);
    // Plays the button sound, hides the chooser and starts a practice game of that difficulty.
    void startGame(PracticeType type);
    void close(engine::Ref* sender);

    // The menu holding the close button (tests and screenshots look at it).
    engine::Menu* getCloseMenu() const { return mCloseMenu; }
    // Empty over the main menu.
    engine::Label* getResultLine() const { return mResultLine; }

protected:
    PracticeMenu() = default;

private:
    engine::Menu* mCloseMenu = nullptr;    // not retained: a child of the chooser
    engine::Label* mResultLine = nullptr;  // not retained: a child of the chooser
};
