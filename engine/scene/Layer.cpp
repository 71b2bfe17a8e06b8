/*
 * Keeps a layer's entries with the director's touch and keypad dispatchers in step with its two
 * enabled flags and its time on stage. The flags can be set before the layer runs: onEnter then
 * does the registering, and onExit undoes it. On a running layer the setters register or remove at
 * once.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// Node::onEnter comes last because it marks the layer running and enters the children. If it ran
// first, a child's onEnter that enabled touches here would register the layer, and the check below
// would register it a second time.
void Layer::onEnter() {
    if (mTouchEnabled) {
        registerWithTouchDispatcher();
    }
    if (mKeypadEnabled) {
        Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (mTouchEnabled) {
        unregisterWithTouchDispatcher();
    }
    if (mKeypadEnabled) {
        Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    }
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    // Without this check, enabling twice on a running layer would register it twice.
    if (mTouchEnabled == enabled) {
        return;
    }
    mTouchEnabled = enabled;
    if (isRunning()) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else {
            unregisterWithTouchDispatcher();
        }
    }
}

void Layer::setTouchPriority(int priority) {
    if (mTouchPriority == priority) {
        return;
    }
    mTouchPriority = priority;
    if (mTouchEnabled && isRunning()) {
        // The dispatcher is given the priority at registration, so a running layer registers
        // again, through the virtual method, to pass on the new one.
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, mTouchPriority, true);
}

void Layer::unregisterWithTouchDispatcher() { Director::getInstance()->getTouchDispatcher()->removeDelegate(this); }

void Layer::setKeypadEnabled(bool enabled) {
    if (mKeypadEnabled == enabled) {
        return;
    }
    mKeypadEnabled = enabled;
    if (isRunning()) {
        KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
        if (enabled) {
            keypad->addDelegate(this);
        } else {
            keypad->removeDelegate(this);
        }
    }
}

bool Layer::touchBegan(Touch* /*touch*/) { return false; }
void Layer::touchMoved(Touch* /*touch*/) {}
void Layer::touchEnded(Touch* /*touch*/) {}
void Layer::touchCancelled(Touch* /*touch*/) {}
void Layer::keyBackClicked() {}

}  // namespace engine
