#pragma once
// Runs the game one frame at a time. mainLoop(dt), called by the host with wall-clock time and
// by tests with the dt they choose, does in order: hand queued events to the touch dispatcher,
// the back key to the keypad and background/foreground to the application; advance timers and
// actions (unless paused); switch to a scene set by replaceScene; draw (unless the animation is
// stopped, or nothing on screen changed); drain the autorelease pool. Between frames, the host
// asks secondsUntilNextFrame how long it may sleep: nothing is polled while nothing changes.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/core/Types.h"

namespace engine {

class ActionManager;
class KeyboardNavigator;
class KeypadDispatcher;
class Node;
class RenderView;
class Scene;
class Scheduler;
class Touch;
class TouchDispatcher;

class Director {
public:
    enum class Projection { TwoD, ThreeD };

    static Director* getInstance();

    // --- set-up ---
    void setRenderView(RenderView* view);
    RenderView* getRenderView() const { return mView; }
    void setDisplayStats(bool display) { mDisplayStats = display; }
    bool isDisplayStats() const { return mDisplayStats; }
    void setAnimationInterval(double seconds) { mAnimationInterval = seconds; }
    double getAnimationInterval() const { return mAnimationInterval; }
    void setProjection(Projection projection) { mProjection = projection; }
    Projection getProjection() const { return mProjection; }
    // Pixels per point of the pictures and text: textures, sprites' rects and labels are sized by it.
    float getContentScaleFactor() const { return mContentScaleFactor; }
    void setContentScaleFactor(float factor);
    // Pixels per point of the surface drawn on and touched: the content scale factor, unless a
    // host fits the same points into a surface of another size for a while (a page turned
    // during a level keeps the level's layout until it ends): then what was made keeps its
    // pixels and only the drawing is scaled. 0 follows the content scale factor again.
    void setSurfaceScale(float scale);
    float getSurfaceScale() const { return mSurfaceScale > 0.0f ? mSurfaceScale : mContentScaleFactor; }
    // Window size in points (the view's pixels divided by the surface scale).
    const Size& getWinSize() const { return mWinSize; }
    Size getWinSizeInPixels() const { return mWinSize * getSurfaceScale(); }
    // From user-interface coordinates (origin top-left, y down) to world points.
    Point convertToGL(const Point& uiPoint) const { return {uiPoint.x, mWinSize.height - uiPoint.y}; }

    // --- scenes ---
    // The first scene: running at once.
    void runWithScene(Scene* scene);
    // Takes effect during the next frame; until then the running scene is the old one.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return mRunningScene; }
    Scene* getNextScene() const { return mNextScene; }

    // --- running ---
    void pause() { mPaused = true; }
    void resume() { mPaused = false; }
    bool isPaused() const { return mPaused; }
    void stopAnimation() { mAnimating = false; }
    void startAnimation();
    bool isAnimating() const { return mAnimating; }
    // Asks the application to end: the running scene is cleaned up at the next frame.
    void end() { mEndRequested = true; }
    bool isEnded() const { return mEnded; }

    void mainLoop(double dt);
    // The idle-wait hook: how many seconds the host may wait for an event before mainLoop has
    // anything to do. 0 while something moves or waits to be drawn (or an event, a scene switch
    // or the end is pending); the time to the next timer when only timers wait; infinity when
    // only an event can change anything (a still screen, a paused game).
    double secondsUntilNextFrame() const;
    // Time that passed while the host waited: timers and actions advance by it, with no events,
    // drawing or scene switch. The host calls it before the mainLoop that ends the wait, so that
    // a touch that woke it starts its animations from their first frame, not part-way.
    void passIdleTime(double seconds);
    // Sees every event before the game does; true keeps it from the game. The host uses it for
    // what it draws over the game (its leaderboard). Empty: every event goes on.
    using EventFilter = std::function<bool(const backend::Event&)>;
    void setEventFilter(EventFilter filter) { mEventFilter = std::move(filter); }
    // An event for the next frame, as if the platform had sent it (tests use this).
    void queueEvent(const backend::Event& event) { mEvents.push_back(event); }
    // Ends the running and next scene now (tests; the host at exit).
    void purge();

    Scheduler* getScheduler() const { return mScheduler.get(); }
    ActionManager* getActionManager() const { return mActionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return mTouchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return mKeypadDispatcher.get(); }
    // The arrow keys' highlight, and Enter or Space tapping what it is on.
    KeyboardNavigator* getKeyboardNavigator() const { return mKeyboardNavigator.get(); }

    // --- drawing ---
    void markDirty() { mDirty = true; }
    bool isDirty() const { return mDirty; }
    unsigned long long getTotalFrames() const { return mTotalFrames; }
    unsigned long long getDrawnFrames() const { return mDrawnFrames; }
    // A node drawn above every scene (the host's banner strip); retained; may be null.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return mNotificationNode; }
    // Draws the running scene now, whatever changed.
    void drawScene();
    // Draws the running scene and writes it to a PNG file.
    [[nodiscard]] bool saveScreenshot(const std::string& path);

private:
    // Built by the first call or by the engine context, dropped only by the context.
    friend class EngineContext;
    static Director* sInstance;
    Director();
    ~Director();
    void handleEvents();
    void handleTouch(const backend::Event& event);
    void handleKey(backend::Key key);
    std::vector<Node*> keyboardRoots() const;
    void switchScene();

    std::unique_ptr<Scheduler> mScheduler;
    std::unique_ptr<ActionManager> mActionManager;
    std::unique_ptr<TouchDispatcher> mTouchDispatcher;
    std::unique_ptr<KeypadDispatcher> mKeypadDispatcher;
    std::unique_ptr<KeyboardNavigator> mKeyboardNavigator;
    RenderView* mView = nullptr;        // not retained: a process-wide singleton
    Scene* mRunningScene = nullptr;     // retained
    Scene* mNextScene = nullptr;        // retained until it runs
    Node* mNotificationNode = nullptr;  // retained
    std::deque<backend::Event> mEvents;
    EventFilter mEventFilter;
    std::map<int, Touch*> mTouches;  // retained, by touch id
    Size mWinSize{480.0f, 800.0f};
    float mContentScaleFactor = 1.0f;
    float mSurfaceScale = 0.0f;  // 0: the content scale factor
    double mAnimationInterval = 1.0 / 60.0;
    Projection mProjection = Projection::TwoD;
    bool mDisplayStats = false;
    bool mPaused = false;
    bool mAnimating = true;
    bool mEndRequested = false;
    bool mEnded = false;
    bool mDirty = true;
    unsigned long long mTotalFrames = 0;
    unsigned long long mDrawnFrames = 0;
};

}  // namespace engine
