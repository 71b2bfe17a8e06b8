/*
 * Follows reference counts through the autorelease pool, the containers, strings and setRetained.
 * Objects from create() start with one reference that the pool gives up at drain(), so a test that
 * needs an object after a drain has to retain it or put it in something that does. Probe reports
 * its death through a flag, which lets a test see at which release or drain an object really went.
 * There is no fixture here: each test drains the shared pool itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Dictionary.h"
#include "engine/core/String.h"

using engine::Array;
using engine::AutoreleasePool;
using engine::Ref;
using engine::String;

namespace {
// An object that says when it dies.
class Probe : public Ref {
public:
    // The flag belongs to the caller and must outlive the probe, since the destructor writes
    // through this pointer without a check.
    explicit Probe(bool* destroyed) : mDestroyed(destroyed) {}
    ~Probe() override { *mDestroyed = true; }
    static Probe* create(bool* destroyed) {
        auto* probe = new Probe(destroyed);
        // The pool takes over the reference the object was born with, so the caller gets a pointer
        // it does not own.
        probe->autorelease();
        return probe;
    }

private:
    bool* mDestroyed;
};
}  // namespace

TEST(AutoreleasePool, DrainGivesUpOneReferenceAndCountsLiveObjects) {
    const std::size_t before = Ref::liveObjectCount();
    bool keptDestroyed = false;
    bool droppedDestroyed = false;
    Probe* kept = Probe::create(&keptDestroyed);
    // Now there are two references, the pool's and this one; the drain takes the first and leaves
    // a count of 1, while the other probe had only the pool's.
    kept->retain();
    Probe::create(&droppedDestroyed);
    EXPECT_EQ(Ref::liveObjectCount(), before + 2);
    AutoreleasePool::getInstance()->drain();
    EXPECT_TRUE(droppedDestroyed);
    EXPECT_FALSE(keptDestroyed);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_TRUE(keptDestroyed);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(Array, HoldsOneReferencePerElementAndWorksByIdentity) {
    Array* array = Array::create();
    String* a = String::create("a");
    String* b = String::create("b");
    String* equalToA = String::create("a");
    array->addObject(a);
    array->addObject(b);
    array->addObject(a);  // twice
    EXPECT_EQ(a->getReferenceCount(), 3u) << "autoreleased + two places in the array";
    EXPECT_EQ(array->indexOfObject(equalToA), Array::npos) << "index is by identity, not equality";

    // The array goes from a, b, a to b, a: the later place keeps its reference, so the count falls
    // from 3 to 2.
    array->removeObject(a);  // only the first occurrence
    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAtIndex(0), b);
    EXPECT_EQ(array->objectAtIndex(1), a);
    EXPECT_EQ(a->getReferenceCount(), 2u);

    // Inserting in front gives equalToA, b, a; exchanging places 0 and 2 then gives a, b,
    // equalToA.
    array->insertObject(equalToA, 0);
    array->exchangeObjectAtIndex(0, 2);
    EXPECT_EQ(array->objectAtIndex(0), a);
    EXPECT_EQ(array->objectAtIndex(2), equalToA);

    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    AutoreleasePool::getInstance()->drain();
}

TEST(Array, ReleasingTheArrayReleasesItsElements) {
    bool destroyed = false;
    Array* array = Array::create();
    // Without this the drain below would take the array's only reference, and the element would
    // die with it too early.
    array->retain();
    array->addObject(Probe::create(&destroyed));
    AutoreleasePool::getInstance()->drain();
    EXPECT_FALSE(destroyed) << "the array keeps its element alive";
    array->release();
    EXPECT_TRUE(destroyed);
}

TEST(Dictionary, ReplacingAValueReleasesTheOldOne) {
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->retain();
    dictionary->setObject(Probe::create(&firstDestroyed), 5);
    dictionary->setObject(String::create("x"), 1);
    AutoreleasePool::getInstance()->drain();
    // Key 5 already holds the first probe, whose pool reference went in the drain above, so being
    // replaced here ends it at once.
    dictionary->setObject(Probe::create(&secondDestroyed), 5);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(dictionary->allKeys(), (std::vector<int>{1, 5})) << "ordered by key";
    EXPECT_EQ(dictionary->objectForKey(2), nullptr);
    dictionary->release();
    // The second probe was made after the earlier drain, so the pool may still hold it when the
    // dictionary is gone; this drain lets it go.
    AutoreleasePool::getInstance()->drain();
    EXPECT_TRUE(secondDestroyed);
}

TEST(String, EqualityIsSameBytesAndCopyHonoursTheZone) {
    // The length is given because a string built from the bare literal would stop at the NUL and
    // hold just "a".
    String* a = String::create(std::string("a\0b", 3));
    String* same = String::create(std::string("a\0b", 3));
    String* shorter = String::create("a");
    EXPECT_TRUE(a->isEqual(same));
    EXPECT_FALSE(a->isEqual(shorter)) << "an embedded NUL must not end the comparison";
    EXPECT_FALSE(a->isEqual(nullptr));

    auto* copy = static_cast<String*>(a->copy());
    EXPECT_NE(copy, a);
    EXPECT_TRUE(copy->isEqual(a));
    // The zone holds a string with other contents than a, so getting it back shows that no new
    // copy was made.
    engine::Zone zone{shorter};
    EXPECT_EQ(a->copyWithZone(&zone), shorter) << "a zone holding a copy hands that copy back";
    AutoreleasePool::getInstance()->drain();
}

TEST(SetRetained, TakesTheNewReferenceBeforeGivingUpTheOld) {
    bool destroyed = false;
    Probe* held = nullptr;
    Probe* probe = Probe::create(&destroyed);
    engine::setRetained(held, probe);
    AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(held->getReferenceCount(), 1u);
    // The count is 1 here, so releasing before retaining would take it to zero and destroy the
    // very object being stored.
    engine::setRetained(held, held);  // the last reference: must not be dropped first
    EXPECT_FALSE(destroyed);
    engine::setRetained(held, static_cast<Probe*>(nullptr));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(held, nullptr);
}
