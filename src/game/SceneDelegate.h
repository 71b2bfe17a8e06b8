#pragma once
// A layer that the menu manager can switch off while a dialog is shown over it, and on again
// when the dialog goes. The two operations do nothing here; the main menu and the game scene
// say what switching off means for them.

#include "engine/scene/Layer.h"

class SceneDelegate : public engine::Layer {
public:
    virtual void activateDelegates();
    virtual void deactivateDelegates();

protected:
    SceneDelegate() = default;
};
