/*
 * Follows one touch at a time through the registered buttons. touchBegan stores the button that
 * accepts the touch in mCurrentArea, touchMoved drops it when the button cancels, and touchEnded
 * calls up on it if it is still there. The list holds the references, so whatever takes a button
 * off the list must also clear mCurrentArea.
 */
#include "game/Scene.h"

#include "cards/Button.h"
#include "engine/core/Array.h"
#include "engine/input/Touch.h"

bool Scene::init() {
    if (!SceneDelegate::init()) {
        return false;
    }
    // A repeated init keeps the list and its entries. The retain is paired with the release in the
    // destructor.
    if (mTouchAreas == nullptr) {
        mTouchAreas = engine::Array::create();
        mTouchAreas->retain();
    }
    return true;
}

Scene::~Scene() {
    if (mTouchAreas != nullptr) {
        mTouchAreas->release();
    }
}

void Scene::registerTouchArea(Button* button) {
    if (mTouchAreas != nullptr) {
        mTouchAreas->addObject(button);
    }
}

void Scene::unregisterTouchArea(Button* button) {
    if (mTouchAreas == nullptr || button == nullptr) {
        return;
    }
    mTouchAreas->removeObject(button);
    // A button registered twice and unregistered once is still on the list, so it keeps its touch.
    // Only when its last entry is gone is the pointer dropped.
    if (mCurrentArea == button && !mTouchAreas->containsObject(button)) {
        mCurrentArea = nullptr;
    }
}

void Scene::clearTouchAreas() {
    if (mTouchAreas != nullptr) {
        mTouchAreas->removeAllObjects();
    }
    mCurrentArea = nullptr;
}

bool Scene::touchBegan(engine::Touch* touch) {
    // Forgets a button left over from a touch whose end never arrived.
    mCurrentArea = nullptr;
    if (mTouchAreas == nullptr) {
        return false;
    }
    for (engine::Ref* object : *mTouchAreas) {
        auto* area = dynamic_cast<Button*>(object);
        // The first button to accept ends the search, so where two overlap the one registered
        // earlier wins and the later one is not asked.
        if (area != nullptr && area->down(touch)) {
            mCurrentArea = area;
            return true;
        }
    }
    return false;
}

void Scene::touchMoved(engine::Touch* touch) {
    // Once dropped, the button stays out of this touch: sliding back onto it does not bring it
    // back, and touchEnded finds null.
    if (mCurrentArea != nullptr && mCurrentArea->cancel(touch)) {
        mCurrentArea = nullptr;
    }
}

void Scene::touchEnded(engine::Touch* touch) {
    Button* area = mCurrentArea;
    // Cleared before up runs, so whatever the callback sets off sees no touch in progress.
    mCurrentArea = nullptr;
    if (area == nullptr) {
        return;
    }
    // The callback may end the level and unregister (and so free) this very area.
    area->retain();
    area->up(touch);
    area->release();
}

void Scene::appendFocusTargets(std::vector<engine::FocusTarget>& targets) const {
    if (mTouchAreas == nullptr) {
        return;
    }
    for (engine::Ref* object : *mTouchAreas) {
        auto* area = dynamic_cast<Button*>(object);
        bool shown = area != nullptr;
        // Walks up through the parents, because a visible button inside a hidden layer is not on
        // screen either.
        for (const engine::Node* node = area; shown && node != nullptr; node = node->getParent()) {
            shown = node->isVisible();
        }
        if (shown) {
            targets.push_back({area, area->rect()});
        }
    }
}
