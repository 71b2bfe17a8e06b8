#pragma once
// The engine's reference-counted object: the base of every node, action, container and game
// record. A new object starts with one reference; `create` factories hand it over autoreleased,
// so whoever keeps it retains it. A live-object count lets tests prove that nothing leaks.

#include <cstddef>

namespace engine {

class Ref;

// Handed to a copy operation; a zone that already holds a copy object gets that object back.
struct Zone {
    Ref* mCopyObject = nullptr;  // not retained: owned by the caller of the copy
};

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Gives up one reference at the end of the current frame (when the autorelease pool drains).
    Ref* autorelease();
    unsigned getReferenceCount() const { return mReferenceCount; }

    // Copy hook: a class that can be copied overrides this. The copy is autoreleased; the
    // default has no copy to give.
    virtual Ref* copyWithZone(Zone* zone);
    Ref* copy() { return copyWithZone(nullptr); }

    // Equality hook; by default an object equals only itself.
    virtual bool isEqual(const Ref* other) const;

    // Objects currently alive, of every class derived from Ref.
    static std::size_t liveObjectCount();

protected:
    Ref();

private:
    unsigned mReferenceCount = 1;
};

// Points slot at value, taking a reference to the new object and giving up the old one
// (in that order, so that assigning an object to the slot that already holds it is safe).
template <class T>
void setRetained(T*& slot, T* value) {
    if (slot == value) {
        return;
    }
    if (value != nullptr) {
        value->retain();
    }
    if (slot != nullptr) {
        slot->release();
    }
    slot = value;
}

// The tail every `create` factory shares: the new object handed back autoreleased when its
// set-up succeeded, else deleted and null. Use: `auto* layer = new Layer();
// return autoreleasedOrNull(layer, layer->init());`
template <class T>
T* autoreleasedOrNull(T* object, bool initialised) {
    if (!initialised) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Member callbacks: an object and one of its member functions, as widgets, timers and
// call-back actions use them.
class Node;
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_MenuHandler = void (Ref::*)(Ref*);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);

}  // namespace engine

// The argument is a qualified member name: in parentheses its address would not be a
// pointer to member.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define schedule_selector(SELECTOR) static_cast<engine::SEL_SCHEDULE>(&SELECTOR)
#define menu_selector(SELECTOR) static_cast<engine::SEL_MenuHandler>(&SELECTOR)
#define callfunc_selector(SELECTOR) static_cast<engine::SEL_CallFunc>(&SELECTOR)
#define callfuncN_selector(SELECTOR) static_cast<engine::SEL_CallFuncN>(&SELECTOR)
// NOLINTEND(bugprone-macro-parentheses)
