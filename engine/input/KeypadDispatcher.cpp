/*
 * Keeps an ordered list of key listeners and calls one handler, back or Escape, on each. Listeners
 * that are also Ref objects are retained while registered.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/core/Ref.h"

namespace engine {

KeypadDispatcher::~KeypadDispatcher() {
    for (Entry& entry : mEntries) {
        if (entry.object != nullptr) {
            entry.object->release();
        }
    }
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate == nullptr || isRegistered(delegate)) {
        return;
    }
    // The cast gives null for a delegate that is not a Ref. Nothing keeps such a delegate alive,
    // so it must be removed before it is destroyed.
    Entry entry{delegate, dynamic_cast<Ref*>(delegate)};
    if (entry.object != nullptr) {
        entry.object->retain();
    }
    mEntries.push_back(entry);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.delegate == delegate; });
    if (it == mEntries.end()) {
        return;
    }
    Ref* object = it->object;
    // Erased before the release, which may destroy the delegate and lead back into this list.
    mEntries.erase(it);
    if (object != nullptr) {
        object->release();
    }
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.delegate == delegate; });
}

void KeypadDispatcher::dispatchBackKey() { dispatch(&KeypadDelegate::keyBackClicked); }

void KeypadDispatcher::dispatchEscapeKey() { dispatch(&KeypadDelegate::keyEscapeClicked); }

void KeypadDispatcher::dispatch(void (KeypadDelegate::*handler)()) {
    // Work on a retained snapshot: a handler may unregister itself or others.
    std::vector<Entry> snapshot = mEntries;
    for (Entry& entry : snapshot) {
        if (entry.object != nullptr) {
            entry.object->retain();
        }
    }
    for (Entry& entry : snapshot) {
        // Asks the live list, so a delegate removed by an earlier handler is skipped. One added
        // meanwhile is not in the snapshot and waits for the next key.
        if (isRegistered(entry.delegate)) {
            (entry.delegate->*handler)();
        }
    }
    for (Entry& entry : snapshot) {
        if (entry.object != nullptr) {
            entry.object->release();
        }
    }
}

}  // namespace engine
