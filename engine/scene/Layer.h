#pragma once
// A node that can take input: single touches through the touch dispatcher and the back key.
// Touch input is registered when the layer enters the stage, through registerWithTouchDispatcher,
// which a subclass may override to register differently (or to do more); it is removed when
// the layer leaves the stage.

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    bool isTouchEnabled() const { return mTouchEnabled; }
    void setTouchEnabled(bool enabled);
    int getTouchPriority() const { return mTouchPriority; }
    void setTouchPriority(int priority);
    // Default: a targeted delegate at the layer's priority that swallows what it claims.
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

    bool isKeypadEnabled() const { return mKeypadEnabled; }
    void setKeypadEnabled(bool enabled);

    // Touch callbacks: a plain layer claims nothing.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void keyBackClicked() override;

protected:
    Layer() = default;

private:
    bool mTouchEnabled = false;
    bool mKeypadEnabled = false;
    int mTouchPriority = 0;
};

}  // namespace engine
