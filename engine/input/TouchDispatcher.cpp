/*
 * Offers each new touch to the registered delegates in ascending priority and sends its later
 * phases only to those that claimed it. While a dispatch runs, the handler list keeps its shape:
 * removals are flagged and queued, additions wait in a second list, and the outermost dispatch
 * applies both at its end. Handlers in either list hold a reference on delegates that are Ref
 * objects; other delegates must unregister before they are destroyed.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {

TouchDispatcher::~TouchDispatcher() { removeAllDelegates(); }

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (delegate == nullptr) {
        return;
    }
    Handler handler;
    handler.delegate = delegate;
    // Null when the delegate is not a Ref; the retain and release calls are then skipped.
    handler.object = dynamic_cast<Ref*>(delegate);
    handler.priority = priority;
    handler.swallows = swallowsTouches;
    if (mDispatching) {
        // Removals are applied before additions, so remove-then-add during one dispatch re-adds.
        auto pending = std::find_if(mPendingAdds.begin(), mPendingAdds.end(),
                                    [&](const Handler& h) { return h.delegate == delegate; });
        if (pending != mPendingAdds.end()) {
            return;
        }
        if (handler.object != nullptr) {
            // The waiting list holds a reference of its own, so the delegate survives until
            // applyPending hands it over.
            handler.object->retain();
        }
        mPendingAdds.push_back(std::move(handler));
        return;
    }
    insert(std::move(handler));
}

void TouchDispatcher::insert(Handler handler) {
    auto existing = std::find_if(mHandlers.begin(), mHandlers.end(),
                                 [&](const Handler& h) { return h.delegate == handler.delegate; });
    if (existing != mHandlers.end()) {
        return;  // registered already: nothing changes
    }
    if (handler.object != nullptr) {
        handler.object->retain();
    }
    // upper_bound finds the first handler with a larger priority, so equals stay in order of
    // registration: adding priority 0 to 0, 0, 5 puts it third.
    auto position = std::upper_bound(mHandlers.begin(), mHandlers.end(), handler.priority,
                                     [](int priority, const Handler& h) { return priority < h.priority; });
    mHandlers.insert(position, std::move(handler));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    if (mDispatching) {
        for (Handler& handler : mHandlers) {
            if (handler.delegate == delegate) {
                // The flag stops delivery at once, while the entry and its reference stay until
                // the dispatch ends. A delegate can thus remove itself inside its own callback
                // without this list dropping its reference under the running code.
                handler.removed = true;
            }
        }
        auto pending = std::find_if(mPendingAdds.begin(), mPendingAdds.end(),
                                    [&](const Handler& h) { return h.delegate == delegate; });
        if (pending != mPendingAdds.end()) {
            if (pending->object != nullptr) {
                pending->object->release();
            }
            mPendingAdds.erase(pending);
        }
        mPendingRemovals.push_back(delegate);
        return;
    }
    erase(delegate);
}

void TouchDispatcher::erase(TouchDelegate* delegate) {
    auto it =
        std::find_if(mHandlers.begin(), mHandlers.end(), [&](const Handler& h) { return h.delegate == delegate; });
    if (it == mHandlers.end()) {
        return;
    }
    // Copied out because erase invalidates the iterator, and released last because that may
    // destroy the delegate and call back in here.
    Ref* object = it->object;
    mHandlers.erase(it);
    if (object != nullptr) {
        object->release();
    }
}

void TouchDispatcher::removeAllDelegates() {
    if (mDispatching) {
        for (Handler& handler : mHandlers) {
            // Same scheme as removeDelegate: handlers in the list are only flagged and queued,
            // while additions still waiting are dropped right away.
            handler.removed = true;
            mPendingRemovals.push_back(handler.delegate);
        }
        for (Handler& handler : mPendingAdds) {
            if (handler.object != nullptr) {
                handler.object->release();
            }
        }
        mPendingAdds.clear();
        return;
    }
    std::vector<Handler> old;
    // Swapped out first, so a delegate destroyed by the release that calls removeDelegate finds an
    // empty list.
    old.swap(mHandlers);
    for (Handler& handler : old) {
        if (handler.object != nullptr) {
            handler.object->release();
        }
    }
}

// Reflects changes requested during a dispatch at once: flagged handlers no longer count, waiting
// additions already do.
bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    const bool active = std::any_of(mHandlers.begin(), mHandlers.end(),
                                    [&](const Handler& h) { return h.delegate == delegate && !h.removed; });
    const bool pending =
        std::any_of(mPendingAdds.begin(), mPendingAdds.end(), [&](const Handler& h) { return h.delegate == delegate; });
    return active || pending;
}

std::size_t TouchDispatcher::delegateCount() const {
    return static_cast<std::size_t>(
               std::count_if(mHandlers.begin(), mHandlers.end(), [](const Handler& h) { return !h.removed; })) +
           mPendingAdds.size();
}

void TouchDispatcher::dispatch(TouchPhase phase, Touch* touch) {
    if (touch == nullptr || !mDispatchEvents) {
        return;
    }
    // A handler may start another dispatch. Only the outermost one clears the flag and applies
    // changes, since an inner one doing so would alter the list its caller is still walking.
    const bool outermost = !mDispatching;
    mDispatching = true;
    // The touch stays alive whatever a handler sets off, to the end of the dispatch.
    const RefPtr<Touch> keptAlive(touch);
    // The vector does not change during the dispatch (changes are pending), so indices are stable.
    for (std::size_t i = 0; i < mHandlers.size(); ++i) {
        Handler& handler = mHandlers[i];
        if (handler.removed) {
            continue;
        }
        if (phase == TouchPhase::Began) {
            // Returning true claims the touch by id. With a swallowing handler the search ends
            // there, so handlers behind it never see the touch begin and get none of its later
            // phases; after false the next handler is asked.
            if (handler.delegate->touchBegan(touch)) {
                handler.claimed.push_back(touch->getId());
                if (handler.swallows) {
                    break;
                }
            }
            continue;
        }
        auto claim = std::find(handler.claimed.begin(), handler.claimed.end(), touch->getId());
        if (claim == handler.claimed.end()) {
            continue;
        }
        const bool swallows = handler.swallows;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            // The claim goes before the callback: a nested dispatch from there could change the
            // claimed list and invalidate this iterator, and it must not deliver the same ending
            // twice.
            handler.claimed.erase(claim);
        }
        switch (phase) {
            case TouchPhase::Moved:
                handler.delegate->touchMoved(touch);
                break;
            case TouchPhase::Ended:
                handler.delegate->touchEnded(touch);
                break;
            case TouchPhase::Cancelled:
                handler.delegate->touchCancelled(touch);
                break;
            case TouchPhase::Began:
                break;
        }
        if (swallows) {
            break;
        }
    }
    if (outermost) {
        // Cleared before applyPending, so that additions and removals set off by the releases in
        // there act directly instead of being queued.
        mDispatching = false;
        applyPending();
    }
}

void TouchDispatcher::applyPending() {
    // Both queues are swapped into locals, so a release that leads back into this class cannot
    // disturb the loops. Removals come first: a delegate removed and added again in one dispatch
    // loses its old entry, then gets a fresh one with the new priority and no claims.
    std::vector<TouchDelegate*> removals;
    removals.swap(mPendingRemovals);
    for (TouchDelegate* delegate : removals) {
        erase(delegate);
    }
    std::vector<Handler> adds;
    adds.swap(mPendingAdds);
    for (Handler& handler : adds) {
        // Saved before the handler is moved away. insert takes its own reference first, so
        // dropping the waiting list's one cannot destroy a delegate that was just registered.
        Ref* object = handler.object;
        insert(std::move(handler));
        if (object != nullptr) {
            object->release();  // the pending list's own reference
        }
    }
}

}  // namespace engine
