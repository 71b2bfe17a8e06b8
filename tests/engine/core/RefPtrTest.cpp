// RefPtr keeps the counts that retain and release keep: what it holds it has retained once,
// what it lets go it releases once, and an object dies exactly when its last reference goes,
// whether that reference was a RefPtr's, a raw retain's or the autorelease pool's.

#include "engine/core/RefPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/AutoreleasePool.h"

using engine::AutoreleasePool;
using engine::Ref;
using engine::RefPtr;

namespace {

// An object that runs a hook when it dies.
class Probe : public Ref {
public:
    explicit Probe(std::function<void()> onDeath = {}) : mOnDeath(std::move(onDeath)) {}
    ~Probe() override {
        if (mOnDeath) {
            mOnDeath();
        }
    }
    static Probe* create(std::function<void()> onDeath = {}) {
        auto* probe = new Probe(std::move(onDeath));
        probe->autorelease();
        return probe;
    }

private:
    std::function<void()> mOnDeath;
};

class Derived : public Probe {};

class RefPtrTest : public testing::Test {
protected:
    void TearDown() override {
        AutoreleasePool::getInstance()->drain();
        EXPECT_EQ(Ref::liveObjectCount(), before) << "every object is gone once nothing holds it";
    }
    std::size_t before = Ref::liveObjectCount();
};

TEST_F(RefPtrTest, HoldingRetainsAndLettingGoReleases) {
    bool died = false;
    Probe* probe = Probe::create([&died] { died = true; });
    {
        RefPtr<Probe> held(probe);
        EXPECT_EQ(probe->getReferenceCount(), 2u) << "the pool's reference and ours";
        AutoreleasePool::getInstance()->drain();
        EXPECT_FALSE(died) << "a held object outlives the frame that made it";
        EXPECT_EQ(held->getReferenceCount(), 1u);
    }
    EXPECT_TRUE(died) << "the last reference was ours";
}

TEST_F(RefPtrTest, AdoptTakesOverAReferenceAndTakeHandsOneBack) {
    auto* fresh = new Probe();
    RefPtr<Probe> adopted = RefPtr<Probe>::adopt(fresh);
    EXPECT_EQ(fresh->getReferenceCount(), 1u) << "a new object's own reference, not retained again";

    Probe* taken = adopted.take();
    EXPECT_EQ(adopted, nullptr);
    EXPECT_EQ(taken->getReferenceCount(), 1u) << "taken without a release";
    taken->release();
}

TEST_F(RefPtrTest, CopiesRetainMovesDoNot) {
    Probe* probe = Probe::create();
    RefPtr<Probe> first(probe);
    RefPtr<Probe> copy = first;
    EXPECT_EQ(probe->getReferenceCount(), 3u);
    RefPtr<Probe> moved = std::move(copy);
    EXPECT_EQ(probe->getReferenceCount(), 3u);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from pointer is null
    EXPECT_EQ(moved, first);

    RefPtr<Ref> base = moved;  // a pointer to a base class shares the count
    EXPECT_EQ(probe->getReferenceCount(), 4u);
    RefPtr<Ref> movedToBase = RefPtr<Derived>(new Derived());
    EXPECT_EQ(movedToBase->getReferenceCount(), 2u) << "the new object's own reference and ours";
    movedToBase->release();
}

// Holding again what is held, by any way of assigning, must not let its count reach zero on the
// way, even when the pointer holds the only reference.
TEST_F(RefPtrTest, HoldingTheSameObjectAgainKeepsItAlive) {
    bool died = false;
    RefPtr<Probe> only = RefPtr<Probe>::adopt(new Probe([&died] { died = true; }));
    only.reset(only.get());
    EXPECT_FALSE(died);
    RefPtr<Probe>& same = only;
    only = same;
    EXPECT_FALSE(died);
    only = std::move(same);
    EXPECT_FALSE(died);
    EXPECT_EQ(only->getReferenceCount(), 1u);
    only = nullptr;
    EXPECT_TRUE(died);
}

// The old object is released only once the new one is in place: an object whose destruction
// looks at (or clears) the pointer that held it finds the new one there.
TEST_F(RefPtrTest, TheOldObjectDiesAfterTheNewOneIsHeld) {
    RefPtr<Probe> slot;
    Probe* seenAtDeath = nullptr;
    Probe* next = Probe::create();
    slot = RefPtr<Probe>::adopt(new Probe([&] { seenAtDeath = slot.get(); }));
    slot.reset(next);
    EXPECT_EQ(seenAtDeath, next);

    RefPtr<Probe> other;
    other = RefPtr<Probe>::adopt(new Probe([&] { seenAtDeath = other.get(); }));
    other = RefPtr<Probe>(next);
    EXPECT_EQ(seenAtDeath, next) << "the same through a move assignment";
}

}  // namespace
