#pragma once
// The game fixture (its services started in the application's order, so the menu manager has
// built its menus), with a small stand-in scene layer that shows what the menu manager
// switches on and off, and touches and the back key put through the director's event queue.
// The real main menu and game scene are made by the tests that need them.

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "game/SceneDelegate.h"
#include "support/game/GameFixture.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
}  // namespace engine

// A layer with the overlay node that counts how often it was switched on and off.
class CountingDelegate : public SceneDelegate {
public:
    static CountingDelegate* create();
    bool init() override;
    void activateDelegates() override { ++activations; }
    void deactivateDelegates() override { ++deactivations; }
    engine::Node* overlay() const { return getChildByTag(4); }

    int activations = 0;
    int deactivations = 0;

protected:
    CountingDelegate() = default;
};

class MenuFixture : public GameFixture {
protected:
    // A new scene holding the layer, run (or replacing the running one) and entered.
    void runLayer(engine::Node* layer);
    // A running counting delegate that has taken the menus over.
    CountingDelegate* runDelegate();

    // Down and up on a world point through the touch dispatcher, one frame each.
    void tap(const engine::Point& point);
    void tapNode(const engine::Node* node);
    void backKey();

    // The texts of a menu's entries, in child order.
    static std::vector<std::string> entryTexts(const engine::Menu* menu);
    // A node's content rectangle in world points.
    static engine::Rect worldRect(const engine::Node* node);
};
