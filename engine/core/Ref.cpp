/*
 * Counts the references to an object and deletes it when the last is released, while a
 * process-wide counter tracks how many exist. autorelease leaves the count alone and queues one
 * later release in the pool.
 */
#include "engine/core/Ref.h"

#include <atomic>
#include <cassert>

#include "engine/core/AutoreleasePool.h"

namespace engine {
namespace {
std::atomic<std::size_t> gLiveObjects{0};
}

Ref::Ref() { ++gLiveObjects; }

Ref::~Ref() { --gLiveObjects; }

void Ref::retain() {
    assert(mReferenceCount > 0 && "retain of a destroyed object");
    ++mReferenceCount;
}

void Ref::release() {
    assert(mReferenceCount > 0 && "release of a destroyed object");
    // No member may be touched after this, as the object may be gone.
    if (--mReferenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

Ref* Ref::copyWithZone(Zone* /*zone*/) { return nullptr; }

bool Ref::isEqual(const Ref* other) const { return this == other; }

std::size_t Ref::liveObjectCount() { return gLiveObjects.load(); }

}  // namespace engine
