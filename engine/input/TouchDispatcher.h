#pragma once
// Hands single touches to targeted delegates in priority order (lower first, stable among
// equals). The first delegate whose began returns true claims the touch: its moves and end go
// to the claimers only, and a swallowing claimer hides the touch from everyone after it.
// Delegates added or removed while a touch is being dispatched (a tap that opens a menu) take
// effect when that dispatch ends; a delegate removed meanwhile hears nothing more.

#include <vector>

namespace engine {

class Ref;
class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* /*touch*/) {}
    virtual void touchEnded(Touch* /*touch*/) {}
    virtual void touchCancelled(Touch* /*touch*/) {}
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate that is also an engine object is retained while registered. Adding one that is
    // already registered changes nothing.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    std::size_t delegateCount() const;
    // Whether touches reach delegates at all (the director's pause does not stop input).
    void setDispatchEvents(bool dispatch) { mDispatchEvents = dispatch; }

    void dispatch(TouchPhase phase, Touch* touch);

private:
    struct Handler {
        TouchDelegate* delegate = nullptr;
        Ref* object = nullptr;  // the delegate as an engine object, retained; may be null
        int priority = 0;
        bool swallows = true;
        std::vector<int> claimed;  // ids of the touches this delegate claimed
        bool removed = false;
    };
    void insert(Handler handler);
    void erase(TouchDelegate* delegate);
    void applyPending();

    std::vector<Handler> mHandlers;
    std::vector<Handler> mPendingAdds;
    std::vector<TouchDelegate*> mPendingRemovals;
    bool mDispatching = false;
    bool mDispatchEvents = true;
};

}  // namespace engine
