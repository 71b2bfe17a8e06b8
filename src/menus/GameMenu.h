#pragma once
// The main menu: the first scene of the game and the one every game returns to. A full-screen
// background, a column of entries (challenge, practice, high scores when the host has a
// leaderboard, more games) and the sound toggle in the lower right corner. It hosts the practice
// chooser through the menu manager: while the chooser is up, the entries and the toggle take no
// touches. The back key closes a shown chooser or, when none is shown, ends the application.

#include "game/SceneDelegate.h"
#include "menus/MenuLayer.h"

namespace engine {
class Array;
class Menu;
class Scene;
}  // namespace engine
class BottomMenu;

class GameMenu : public MenuLayer, public SceneDelegate {
public:
    // Entry ids; the more-games entry keeps its id when the high-scores entry is absent.
    static constexpr unsigned kChallengeEntry = 0;
    static constexpr unsigned kPracticeEntry = 1;
    static constexpr unsigned kHighScoresEntry = 2;
    static constexpr unsigned kMoreGamesEntry = 3;
    // The picture behind the menu: the first thing the player sees.
    static constexpr const char* kBackgroundFile = "main_menu_background.png";
    // The width in design units over which the entries take touches.
    static constexpr float kColumnWidthUnits = 256.0f;

    // The entries, built by the first main menu of the process with the texts looked up then;
    // retained for the life of the process and shared by every later main menu.
    static engine::Array* mButtons;

    // A new scene holding a new main-menu layer (without it if the layer's set-up fails).
    static engine::Scene* scene();
    // Autoreleased; null when the set-up fails.
    static GameMenu* create();

    // Gives up the sound strip if no clean-up did (a main menu dropped before it ran).
    ~GameMenu() override;

    void activateDelegates() override;
    void deactivateDelegates() override;
    virtual BottomMenu* getBottomMenu();
    // Retains the new strip and gives up the old one.
    virtual void setBottomMenu(BottomMenu* bottomMenu);
    bool init() override;
    void keyBackClicked() override;
    // Gives up the sound strip, then the engine's own clean-up.
    void cleanup() override;

    // Touch handling of the entries and of the toggle.
    void activateMenus(bool flag);

    // The entries' actions; each plays the button sound first.
    void startChallenge(engine::Ref* sender);
    void startPractice(engine::Ref* sender);
    void showLeaderboard(engine::Ref* sender);
    void moreGames(engine::Ref* sender);

    engine::Menu* getMenu() const { return mMenu; }

protected:
    GameMenu() = default;

private:
    engine::Menu* mMenu = nullptr;      // not retained: owned by this layer as its child
    BottomMenu* mBottomMenu = nullptr;  // retained from set-up until the clean-up
};
