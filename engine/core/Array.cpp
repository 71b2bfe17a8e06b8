/*
 * Keeps an ordered vector of objects, balancing one retain on entry with one release on exit.
 * Removal takes the pointer out of the vector before releasing it, so a destructor run by that
 * release sees the array already without it. Null is ignored on insertion, so no stored element is
 * null.
 */
#include "engine/core/Array.h"

#include <stdexcept>
#include <utility>

namespace engine {

Array* Array::create() {
    auto* array = new Array();
    // The pool's drain will release the array once, so a caller keeping it longer must retain it.
    array->autorelease();
    return array;
}

Array* Array::createWithCapacity(std::size_t capacity) {
    Array* array = create();
    array->mData.reserve(capacity);
    return array;
}

Array::~Array() { removeAllObjects(); }

std::size_t Array::indexOfObject(const Ref* object) const {
    for (std::size_t i = 0; i < mData.size(); ++i) {
        if (mData[i] == object) {
            return i;
        }
    }
    return npos;
}

void Array::addObject(Ref* object) {
    if (object == nullptr) {
        return;
    }
    object->retain();
    mData.push_back(object);
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (object == nullptr) {
        return;
    }
    if (index > mData.size()) {
        throw std::out_of_range("Array::insertObject");
    }
    object->retain();
    mData.insert(mData.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void Array::removeObject(Ref* object) {
    const std::size_t index = indexOfObject(object);
    if (index != npos) {
        removeObjectAtIndex(index);
    }
}

void Array::removeObjectAtIndex(std::size_t index) {
    // at() throws for a bad index before anything has changed.
    Ref* object = mData.at(index);
    mData.erase(mData.begin() + static_cast<std::ptrdiff_t>(index));
    object->release();  // after the erase: its destructor may look at this array
}

void Array::removeLastObject() {
    if (!mData.empty()) {
        removeObjectAtIndex(mData.size() - 1);
    }
}

void Array::removeAllObjects() {
    // Swapping first leaves the array empty during the releases, so a destructor that adds to it
    // cannot disturb this loop.
    std::vector<Ref*> old;
    old.swap(mData);
    for (Ref* object : old) {
        object->release();
    }
}

void Array::exchangeObjectAtIndex(std::size_t first, std::size_t second) {
    std::swap(mData.at(first), mData.at(second));
}

}  // namespace engine
