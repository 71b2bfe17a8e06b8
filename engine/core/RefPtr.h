#pragma once
// An owning pointer to an engine object (engine/core/Ref.h) that speaks the same reference
// counts as retain and release: holding an object retains it, letting go releases it. For a
// member or a local that would otherwise pair a retain with a release by hand, so that no
// early return, clean-up order or re-assignment can miss one. Nothing else changes: the object
// may still be retained elsewhere, autoreleased, or a child of a node, and a raw pointer taken
// from get() is as good as it was.
//
//     RefPtr<Array> mItems = RefPtr<Array>(Array::create());  // retained: one reference of ours
//     RefPtr<Node> self(this);   // kept alive across a callback that may drop the last other one
//
// RefPtr<T>(p) retains p, as setRetained does; RefPtr<T>::adopt(p) takes over a reference the
// caller already holds (a `new` object before any autorelease) without retaining again.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): a null pointer reads as one
    // Retains object (null is allowed).
    explicit RefPtr(T* object) : mObject(object) {
        if (mObject != nullptr) {
            mObject->retain();
        }
    }
    // Takes over a reference the caller holds: no retain now, one release later.
    static RefPtr adopt(T* object) {
        RefPtr pointer;
        pointer.mObject = object;
        return pointer;
    }

    RefPtr(const RefPtr& other) : RefPtr(other.mObject) {}
    RefPtr(RefPtr&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}  // NOLINT(google-explicit-constructor): as T* from U*
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& other) noexcept : mObject(other.take()) {}  // NOLINT(google-explicit-constructor)

    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        if (this != &other) {
            reset(other.mObject);
        }
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(mObject, std::exchange(other.mObject, nullptr));
            if (old != nullptr) {
                old->release();
            }
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Holds object instead (retaining it) and lets the old one go. The new one is retained
    // first and the old one released last, so that holding again what is held is safe, and so
    // is an old object whose destruction reaches back into whatever owns this pointer.
    void reset(T* object = nullptr) {
        if (object != nullptr) {
            object->retain();
        }
        T* old = std::exchange(mObject, object);
        if (old != nullptr) {
            old->release();
        }
    }
    // Hands the reference over to the caller, who must release it; the pointer is null after.
    [[nodiscard]] T* take() { return std::exchange(mObject, nullptr); }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.mObject == b.mObject; }
    friend bool operator!=(const RefPtr& a, const RefPtr& b) { return a.mObject != b.mObject; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.mObject == b; }
    friend bool operator!=(const RefPtr& a, const T* b) { return a.mObject != b; }
    friend bool operator==(const T* a, const RefPtr& b) { return a == b.mObject; }
    friend bool operator!=(const T* a, const RefPtr& b) { return a != b.mObject; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.mObject == nullptr; }
    friend bool operator!=(const RefPtr& a, std::nullptr_t) { return a.mObject != nullptr; }

private:
    T* mObject = nullptr;
};

}  // namespace engine
