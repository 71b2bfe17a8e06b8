#pragma once
// Owns every overlay menu of the game: the pause dialog, the three level-end dialogs, the
// practice chooser and the how-to-play panel, built once at start-up with the dimming backdrop and the sound strip it
// carries, and kept until the game's services stop (GameServices). A scene that can show menus takes them over
// when it is set up (initialize with itself); the manager then shows a menu by id in that
// scene's overlay node (tag 4), over the backdrop, with the scene switched off, and keeps the
// ids shown on a stack so that hiding a menu brings back the one below it or, when none is
// left, removes the backdrop and switches the scene on again.
//
// Ids that name no menu (outside the table, or a menu whose set-up failed) are ignored by
// showMenu and menuById, and hideMenu does nothing while no menu is shown.

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {
class Dictionary;
class Node;
class Scene;
}  // namespace engine
class BottomSceneMenu;
class MenuScene;
class Rectangle;
class SceneDelegate;

class MenuManager : public engine::Ref {
public:
    // Menu ids.
    static constexpr std::uint32_t kPauseMenu = 0;         // PlayMenu
    static constexpr std::uint32_t kNextLevelMenu = 1;     // a challenge level won, more follow
    static constexpr std::uint32_t kGameCompleteMenu = 2;  // the last challenge level won
    static constexpr std::uint32_t kGameOverMenu = 3;      // a challenge level lost
    static constexpr std::uint32_t kPracticeMenu = 4;      // the practice chooser
    static constexpr std::uint32_t kHowToPlayMenu = 5;     // how to play, over the main menu

    // What shownMenu answers while no menu is shown: an id that names no menu.
    static constexpr std::uint32_t kNoMenu = UINT32_MAX;

    // Tags (and z-orders) inside a scene's overlay node, and the overlay node's own tag.
    static constexpr int kOverlayTag = 4;
    static constexpr int kBackdropTag = 0;
    static constexpr int kShownMenuTag = 1;

    // Retained until the game's services stop (GameServices).
    static MenuManager* mMenuManager;
    // Built with the backdrop as its parent; retained until the game's services stop.
    static BottomSceneMenu* mBottomSceneMenu;

    // Builds the manager with no scene delegate; the application calls it once at start-up.
    static void initialize();
    // Empties the stack; with a delegate and an existing manager, points every menu at the
    // delegate. Otherwise (no manager yet) builds the manager, and records the delegate if given.
    static void initialize(SceneDelegate* delegate);
    // Points every menu at the delegate and leaves the stack alone.
    static void updateGameScene(SceneDelegate* delegate);
    // The screen took a new shape: every menu, the backdrop and its sound strip are built again
    // from the screen metrics as they are now, with no scene delegate and an empty stack. Only
    // while no menu is shown; a manager never built is simply built. The old menus go at the
    // end of the frame, so an entry of theirs may ask for it.
    static void rebuild();
    // Lets go of every menu, the backdrop and its sound strip, and empties the stack: the
    // game's services stopping (GameServices).
    static void shutdown();
    static void showMenu(std::uint32_t id);
    static void hideMenu();
    // The id of the menu on top, or kNoMenu.
    static std::uint32_t shownMenu();
    // A new main menu, for the director to replace the running scene with; null when it cannot
    // be set up. How a game scene leaves for the main menu without knowing the menus.
    static engine::Scene* mainMenuScene();
    // Null for an id without a menu.
    static MenuScene* menuById(std::uint32_t id);
    static BottomSceneMenu* bottomMenu();
    // The backdrop's toggle shows the stored sound setting, and the music follows it.
    static void updateBottomMenu();

    // The translucent full-screen backdrop shown under every menu.
    static Rectangle* backdrop();
    // Not retained: the layer of the scene that took the menus over last; may be null.
    static SceneDelegate* sceneDelegate();

    ~MenuManager() override;

private:
    MenuManager() = default;
    bool init();
    void retarget(SceneDelegate* delegate);
    void addMenu(std::uint32_t id, MenuScene* menu);

    SceneDelegate* mSceneDelegate = nullptr;    // not retained: owned by the running scene
    Rectangle* mBackdrop = nullptr;             // retained
    engine::Dictionary* mMenuScenes = nullptr;  // retained; id to menu, each retained by it
};
