/*
 * Maps integer keys to objects, holding one reference per stored value. The map is brought up to
 * date before an old value is released, because that release may run a destructor that reads it.
 * Setting null removes the key.
 */
#include "engine/core/Dictionary.h"

namespace engine {

Dictionary* Dictionary::create() {
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Dictionary::~Dictionary() { removeAllObjects(); }

void Dictionary::setObject(Ref* object, int key) {
    if (object == nullptr) {
        removeObjectForKey(key);
        return;
    }
    // Retained before the old value goes, so setting the same object again under its key takes a
    // count of 1 to 2 and back, not to 0.
    object->retain();
    auto [it, inserted] = mData.try_emplace(key, object);
    if (!inserted) {
        Ref* old = it->second;
        it->second = object;
        old->release();
    }
}

Ref* Dictionary::objectForKey(int key) const {
    auto it = mData.find(key);
    return it == mData.end() ? nullptr : it->second;
}

void Dictionary::removeObjectForKey(int key) {
    auto it = mData.find(key);
    if (it != mData.end()) {
        Ref* old = it->second;
        mData.erase(it);
        old->release();
    }
}

void Dictionary::removeAllObjects() {
    std::map<int, Ref*> old;
    old.swap(mData);
    for (auto& [key, object] : old) {
        object->release();
    }
}

std::vector<int> Dictionary::allKeys() const {
    std::vector<int> keys;
    keys.reserve(mData.size());
    for (const auto& entry : mData) {
        keys.push_back(entry.first);
    }
    return keys;
}

}  // namespace engine
