#include "engine/core/AutoreleasePool.h"

#include <algorithm>

#include "engine/core/Ref.h"

namespace engine {

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) { mObjects.push_back(object); }

void AutoreleasePool::drain() {
    // A release may destroy an object whose destructor autoreleases more: keep going until empty.
    while (!mObjects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(mObjects);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end();
}

}  // namespace engine
