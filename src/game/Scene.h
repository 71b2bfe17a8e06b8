#pragma once
// The game's touch-area layer: owners register Buttons on it, and each single touch goes to
// the first registered button that it begins on. That button is told when the touch ends, unless
// the touch left it on the way. The layer does not register with the touch dispatcher itself;
// the game scene does, when it is switched on.

#include "engine/input/Focusable.h"
#include "game/SceneDelegate.h"

namespace engine {
class Array;
class Touch;
}  // namespace engine
class Button;

class Scene : public SceneDelegate, public engine::FocusProvider {
public:
    bool init() override;
    ~Scene() override;

    // Appends, with no check for duplicates; the list holds a reference to each entry.
    void registerTouchArea(Button* button);
    // Removes the first entry that is this button; nothing when it is not registered.
    void unregisterTouchArea(Button* button);
    void clearTouchAreas();

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // For the keyboard: every visible registered area, where a touch would find it.
    void appendFocusTargets(std::vector<engine::FocusTarget>& targets) const override;

    // The registered areas in registration order.
    const engine::Array* touchAreas() const { return mTouchAreas; }
    // The area that claimed the touch in progress, if it still has it.
    Button* currentArea() const { return mCurrentArea; }

protected:
    Scene() = default;

    engine::Array* mTouchAreas = nullptr;
    // Not retained; forgotten as soon as it leaves the list, so it never dangles.
    Button* mCurrentArea = nullptr;
};
