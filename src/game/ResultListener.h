#pragma once
// Hears the outcome of each compared tap for one game scene: it counts the correct taps, has
// the scene add its bonus seconds after each, and tells the scene when the level is won (every
// task card found) or lost (a wrong face). What follows is the scene's level flow.
//
// There is at most one, bound to the game scene set up last and ended by that scene's clean-up
// or destruction, so that the next game scene binds a listener of its own.

#include <cstdint>

#include "engine/core/Ref.h"

class GameScene;

class ResultListener : public engine::Ref {
public:
    // Retained; null while no game scene is set up.
    static ResultListener* mResultListener;

    // Binds a listener to scene: a new one, or the existing one bound anew (no finds yet).
    static void initialize(GameScene* scene);
    // A listener not kept in mResultListener; autoreleased.
    static ResultListener* create(GameScene* scene);
    bool init(GameScene* scene);
    // Reads the number of finds that wins from the bound scene's level; no finds yet.
    static void reset();
    // A correct tap.
    static void checkResult();
    // A wrong tap.
    static void gameError();
    // Lets go of the listener.
    static void destroy();

    // The scene the listener drives, the finds that win and the finds so far; null and 0 while
    // there is no listener.
    static GameScene* boundScene();
    static std::uint32_t targetCount();
    static std::uint32_t foundCount();

protected:
    ResultListener() = default;

private:
    GameScene* mGameScene = nullptr;  // not retained: the scene ends the listener in its clean-up
    std::uint32_t mTargetCount = 0;
    std::uint32_t mFoundCount = 0;
};
