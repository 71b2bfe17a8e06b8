#pragma once
// The main menu: the first scene of the game and the one every game returns to. A full-screen
// background, a column of entries (challenge, practice, high scores when the host has a
// leaderboard, more games, how to play) and the sound toggle in the lower right corner. It hosts
// the practice chooser and the how-to-play panel through the menu manager: while one is up, the
// entries and the toggle take no touches. The back key closes a shown menu or, when none is
// shown, ends the application. Escape, pressed by mistake as often as not, asks first: a line
// says that a second press quits, and one within kQuitSeconds does.

#include "game/SceneDelegate.h"
#include "menus/MenuLayer.h"

namespace engine {
class Array;
class Label;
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
    static constexpr unsigned kHowToPlayEntry = 4;
    // How long a first Escape waits for the second one.
    static constexpr float kQuitSeconds = 2.0f;
    // The picture behind the menu: the first thing the player sees.
    static constexpr const char* kBackgroundFile = "main_menu_background.png";
    // The width in design units over which the entries take touches.
    static constexpr float kColumnWidthUnits = 256.0f;

    // The entries, built by the first main menu of a game with the texts looked up then;
    // retained until the game's services stop and shared by every later main menu.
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
    // With a menu shown, the back key; otherwise the first press asks and the second quits.
    void keyEscapeClicked() override;
    // Gives up the sound strip, then the engine's own clean-up.
    void cleanup() override;

    // Touch handling of the entries and of the toggle.
    void activateMenus(bool flag);

    // The entries' actions; each plays the button sound first.
    void startChallenge(engine::Ref* sender);
    void startPractice(engine::Ref* sender);
    void showLeaderboard(engine::Ref* sender);
    void moreGames(engine::Ref* sender);
    void howToPlay(engine::Ref* sender);

    engine::Menu* getMenu() const { return mMenu; }
    // "quit.confirm", shown while a second Escape would quit; null without a font.
    engine::Label* getQuitLine() const { return mQuitLine; }
    bool isQuitAsked() const { return mQuitAsked; }

protected:
    GameMenu() = default;

private:
    // True once a scene waits to replace this one: the keys then act on nothing.
    static bool isLeaving();
    void initQuitLine();
    // The first Escape's question goes: its time ran out, or the player did something else.
    void forgetQuit(float dt = 0.0f);

    engine::Menu* mMenu = nullptr;       // not retained: owned by this layer as its child
    BottomMenu* mBottomMenu = nullptr;   // retained from set-up until the clean-up
    engine::Label* mQuitLine = nullptr;  // not retained: owned by this layer as its child
    bool mQuitAsked = false;
};
