/*
 * Turns platform events, timers and actions into drawn frames. Events are popped one by one,
 * changed from surface pixels to world points and dispatched; a scene replaced meanwhile waits in
 * mNextScene until the updates are over, and drawing waits for the dirty flag. Scenes and touches
 * are counted by hand, so each path that drops one must release it exactly once. The window size,
 * touch positions and renderer share the scale from getSurfaceScale, which keeps a touch on what
 * was drawn under it.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextureCache.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Application.h"
#include "engine/scene/KeyboardNavigator.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/Platform.h"

#include <limits>

namespace engine {

Director* Director::sInstance = nullptr;

Director* Director::getInstance() {
    // Outside an engine context never destroyed: nodes may be released during static
    // destruction and still reach it.
    if (sInstance == nullptr) {
        // sInstance is set only once the constructor has returned, so nothing called from the
        // constructor may ask for the director: it would start building another.
        sInstance = new Director();
    }
    return sInstance;
}

Director::Director()
    : mScheduler(std::make_unique<Scheduler>()),
      mActionManager(std::make_unique<ActionManager>()),
      mTouchDispatcher(std::make_unique<TouchDispatcher>()),
      mKeypadDispatcher(std::make_unique<KeypadDispatcher>()),
      mKeyboardNavigator(std::make_unique<KeyboardNavigator>()) {
    // The pictures sit below the scene: they are handed the scale, and say when one changes.
    TextureCache::getInstance()->setContentScaleFactor(mContentScaleFactor);
    // The listener captures this director, so the cache must not outlive it; the engine context
    // drops the cache first.
    TextureCache::getInstance()->setChangeListener([this] { markDirty(); });
    setRenderView(RenderView::getInstance());
}

// Lets go of the scenes and the notification node: nothing the director holds outlives it.
Director::~Director() {
    purge();
    setNotificationNode(nullptr);
}

// Also recomputes the window size, which is why both scale setters call it with the view already
// set. A frame of 960 x 1600 pixels at scale 2 gives 480 x 800 points. With a null view the last
// size stays.
void Director::setRenderView(RenderView* view) {
    mView = view;
    if (mView != nullptr) {
        const Size frame = mView->getFrameSize();
        const float scale = getSurfaceScale();
        mWinSize = Size(frame.width / scale, frame.height / scale);
    }
    markDirty();
}

void Director::setContentScaleFactor(float factor) {
    if (factor <= 0.0f) {
        return;
    }
    // Stored before setRenderView, which reads it back through getSurfaceScale. While a surface
    // scale is set, the window size does not change here.
    mContentScaleFactor = factor;
    TextureCache::getInstance()->setContentScaleFactor(factor);
    setRenderView(mView);
}

void Director::setSurfaceScale(float scale) {
    mSurfaceScale = scale > 0.0f ? scale : 0.0f;
    setRenderView(mView);
}

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr || mRunningScene != nullptr) {
        return;
    }
    scene->retain();
    // Set before onEnter, so that code run from there already finds this scene as the running one.
    mRunningScene = scene;
    mRunningScene->onEnter();
    markDirty();
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) {
        return;
    }
    if (mRunningScene == nullptr) {
        runWithScene(scene);
        return;
    }
    // Retained before the waiting scene is released: if both are the same scene, its count cannot
    // reach zero in between.
    scene->retain();
    if (mNextScene != nullptr) {
        mNextScene->release();  // replaced twice before a frame: only the last one runs
    }
    mNextScene = scene;
}

void Director::startAnimation() {
    mAnimating = true;
    markDirty();
}

void Director::mainLoop(double dt) {
    ++mTotalFrames;
    handleEvents();
    if (!mPaused) {
        mScheduler->update(static_cast<float>(dt));
        mActionManager->update(static_cast<float>(dt));
        if (mActionManager->hasActiveActions()) {
            markDirty();
        }
    }
    // Tested before switchScene, so a scene still waiting is released by purge without ever being
    // entered. The pool is drained here too, because this path returns early.
    if (mEndRequested) {
        purge();
        mEnded = true;
        AutoreleasePool::getInstance()->drain();
        return;
    }
    // Comes after events, timers and actions, so that none of their callbacks loses its scene
    // while it runs, and before drawing, so that the new scene shows in this same frame.
    switchScene();
    // A still screen is not drawn again: the platform shows the last frame again when the
    // window needs it (exposed, resized).
    if (mAnimating && mDirty) {
        drawScene();
    }
    AutoreleasePool::getInstance()->drain();
}

double Director::secondsUntilNextFrame() const {
    // These come before the pause test: a paused game still answers events and redraws. The dirty
    // flag counts only while animating; otherwise nothing would clear it and the host would never
    // sleep.
    if (mEndRequested || !mEvents.empty() || mNextScene != nullptr || (mAnimating && mDirty)) {
        return 0.0;
    }
    if (mPaused) {
        return std::numeric_limits<double>::infinity();  // only an event can change anything
    }
    if (mActionManager->hasActiveActions()) {
        return 0.0;
    }
    return mScheduler->secondsUntilNextTimer();
}

void Director::passIdleTime(double seconds) {
    // Written as a negation so that a NaN is turned away as well as zero and negative times.
    if (mPaused || !(seconds > 0.0)) {
        return;
    }
    mScheduler->update(static_cast<float>(seconds));
    mActionManager->update(static_cast<float>(seconds));
    AutoreleasePool::getInstance()->drain();
}

void Director::handleEvents() {
    if (backend::Platform* platform = currentPlatform()) {
        backend::Event event;
        while (platform->pollEvent(event)) {
            mEvents.push_back(event);
        }
    }
    while (!mEvents.empty()) {
        // Copied and popped before it is handled, so a handler may call queueEvent; what it adds
        // is handled by this same loop.
        const backend::Event event = mEvents.front();
        mEvents.pop_front();
        // A copy: the filter may replace itself while it runs.
        if (const EventFilter filter = mEventFilter; filter && filter(event)) {
            continue;
        }
        switch (event.type) {
            case backend::Event::Type::TouchBegan:
            case backend::Event::Type::TouchMoved:
            case backend::Event::Type::TouchEnded:
            case backend::Event::Type::TouchCancelled:
                // A real touch: the player is using the pointer, not the keys.
                if (mKeyboardNavigator->highlighted() != nullptr) {
                    mKeyboardNavigator->hideHighlight();
                    markDirty();
                }
                // Taps made from keys go from handleKey straight to handleTouch. They skip the
                // event filter and the code above, so they leave the highlight showing.
                handleTouch(event);
                break;
            case backend::Event::Type::BackKey:
                mKeypadDispatcher->dispatchBackKey();
                break;
            case backend::Event::Type::EscapeKey:
                mKeypadDispatcher->dispatchEscapeKey();
                break;
            case backend::Event::Type::KeyPressed:
                handleKey(event.key);
                break;
            case backend::Event::Type::EnterBackground:
                if (Application* app = Application::getInstance()) {
                    app->enterBackground();
                }
                break;
            case backend::Event::Type::EnterForeground:
                if (Application* app = Application::getInstance()) {
                    app->enterForeground();
                }
                markDirty();
                break;
            case backend::Event::Type::Redraw:
                markDirty();
                break;
            case backend::Event::Type::UrlNotOpened:
                break;  // the host's, through its event filter
            case backend::Event::Type::Quit:
                end();
                break;
        }
    }
}

void Director::handleTouch(const backend::Event& event) {
    const float scale = getSurfaceScale();
    // Surface y runs down from the top, world y up from the bottom. At scale 2 in a window 800
    // points high, pixel (300, 400) becomes point (150, 600).
    const Point location(event.x / scale, mWinSize.height - event.y / scale);
    auto it = mTouches.find(event.touchId);
    switch (event.type) {
        case backend::Event::Type::TouchBegan: {
            if (it != mTouches.end()) {
                // The platform lost an end: cancel the old touch before a new one begins.
                Touch* old = it->second;
                // The entry leaves the map before the dispatch and the release comes after it: the
                // touch lives through its handlers, and a purge called by one of them cannot
                // release it a second time.
                mTouches.erase(it);
                mTouchDispatcher->dispatch(TouchPhase::Cancelled, old);
                old->release();
            }
            Touch* touch = Touch::create(event.touchId, location);
            touch->retain();
            mTouches[event.touchId] = touch;
            mTouchDispatcher->dispatch(TouchPhase::Began, touch);
            break;
        }
        case backend::Event::Type::TouchMoved:
            // Moves and ends without a recorded beginning are dropped, as happens for a finger
            // still down when purge cleared the touches.
            if (it != mTouches.end()) {
                it->second->moveTo(location);
                mTouchDispatcher->dispatch(TouchPhase::Moved, it->second);
            }
            break;
        case backend::Event::Type::TouchEnded:
        case backend::Event::Type::TouchCancelled:
            if (it != mTouches.end()) {
                Touch* touch = it->second;
                mTouches.erase(it);
                touch->moveTo(location);
                const bool ended = event.type == backend::Event::Type::TouchEnded;
                mTouchDispatcher->dispatch(ended ? TouchPhase::Ended : TouchPhase::Cancelled, touch);
                touch->release();
            }
            break;
        default:
            break;
    }
}

std::vector<Node*> Director::keyboardRoots() const {
    std::vector<Node*> roots;
    if (mRunningScene != nullptr) {
        roots.push_back(mRunningScene);
    }
    if (mNotificationNode != nullptr) {
        roots.push_back(mNotificationNode);
    }
    return roots;
}

void Director::handleKey(backend::Key key) {
    const std::vector<Node*> roots = keyboardRoots();
    std::vector<backend::Event> taps;
    // Taps come back in surface pixels, as handleTouch reads them.
    mKeyboardNavigator->keyPressed(key, roots, *mTouchDispatcher, getSurfaceScale(),
                                   mWinSize.height * getSurfaceScale(), taps);
    // Sent only after the navigator has returned, so touch handlers that change the node tree do
    // not run while it is walking its targets.
    for (const backend::Event& tap : taps) {
        handleTouch(tap);
    }
    markDirty();
}

void Director::switchScene() {
    if (mNextScene == nullptr) {
        return;
    }
    Scene* old = mRunningScene;
    // The reference held by mNextScene passes to mRunningScene without another retain. Both are
    // updated before any callback, so a replaceScene made from onExit or onEnter is kept for the
    // next frame.
    mRunningScene = mNextScene;
    mNextScene = nullptr;
    if (old != nullptr) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    mRunningScene->onEnter();
    // The highlight retains its node, which may belong to the scene just left.
    mKeyboardNavigator->reset();
    markDirty();
}

// Can be called repeatedly, since each pointer is cleared once its object is let go. Touches are
// released without a cancel being dispatched, and the notification node stays.
void Director::purge() {
    mKeyboardNavigator->reset();
    for (auto& [id, touch] : mTouches) {
        touch->release();
    }
    mTouches.clear();
    // This scene was never entered, so it gets neither onExit nor cleanup.
    if (mNextScene != nullptr) {
        mNextScene->release();
        mNextScene = nullptr;
    }
    if (mRunningScene != nullptr) {
        Scene* old = mRunningScene;
        mRunningScene = nullptr;
        old->onExit();
        old->cleanup();
        old->release();
    }
}

void Director::setNotificationNode(Node* node) {
    setRetained(mNotificationNode, node);
    markDirty();
}

void Director::drawScene() {
    // Cleared before the nodes are visited, so a change marked during the visit asks for another
    // frame, and cleared even without a platform, so that secondsUntilNextFrame does not stay at
    // 0.
    mDirty = false;
    backend::Platform* platform = currentPlatform();
    if (platform == nullptr) {
        return;
    }
    ++mDrawnFrames;
    platform->beginFrame(backend::Tint{0.0f, 0.0f, 0.0f, 1.0f});
    Renderer renderer(*platform, getSurfaceScale(), static_cast<float>(platform->pixelHeight()));
    if (mRunningScene != nullptr) {
        mRunningScene->visit(renderer, AffineTransform{});
    }
    // Under the host's drawing: a leaderboard shown over the game covers it.
    mKeyboardNavigator->drawHighlight(renderer, keyboardRoots(), *mTouchDispatcher);
    if (mNotificationNode != nullptr) {
        mNotificationNode->visit(renderer, AffineTransform{});
    }
    platform->endFrame();
}

bool Director::saveScreenshot(const std::string& path) {
    backend::Platform* platform = currentPlatform();
    if (platform == nullptr) {
        return false;
    }
    drawScene();
    return platform->saveScreenshot(path);
}

}  // namespace engine
