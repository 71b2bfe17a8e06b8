/*
 * Checks the shared table that maps image ids to items with a name and a design size.
 * ResourceContainer keeps the table in the static mResources, which stays null until initialize
 * builds it; addItem then adds or replaces entries and resourceById reads them. The items are
 * reference counted, so the tests drain the autorelease pool to show who still holds them. One
 * test expects mResources to be null at its start, so it needs a process where initialize has not
 * run.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/ResourceContainer.h"
#include "common/ResourceItem.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Types.h"

using engine::Size;

TEST(ResourceContainerTest, HoldsTheSharedImagesByIdWithTheirDesignSizes) {
    ResourceContainer::initialize();
    engine::AutoreleasePool::getInstance()->drain();  // the catalogue keeps its own references
    struct Entry {
        unsigned id;
        std::string name;
        Size size;
    };
    for (const Entry& entry : {Entry{0, "main_menu_background.png", Size()}, Entry{1, "sound.png", Size(40, 40)},
                               Entry{3, "pause.png", Size(40, 40)}}) {
        ResourceItem* item = ResourceContainer::resourceById(entry.id);
        // Asserts instead of expecting, because the next lines dereference the item.
        ASSERT_NE(item, nullptr) << "id " << entry.id;
        EXPECT_EQ(item->getName(), entry.name) << "id " << entry.id;
        EXPECT_EQ(item->getSize(), entry.size) << "id " << entry.id;
    }
    // The ids run 0, 1, 3, so the count is one less than the highest id plus one.
    EXPECT_EQ(ResourceContainer::mResources->count(), 3u);
    EXPECT_EQ(ResourceContainer::resourceById(2), nullptr) << "no entry 2";
    EXPECT_EQ(ResourceContainer::resourceById(4294967295u), nullptr);
}

TEST(ResourceContainerTest, ASecondInitializeLeavesTheTableAsItWas) {
    ResourceContainer::initialize();
    engine::Dictionary* table = ResourceContainer::mResources;
    ResourceItem* pause = ResourceContainer::resourceById(3);
    // Marks the shared item: a rebuilt table would bring back 40 by 40.
    pause->setSize(Size(10, 20));
    ResourceContainer::initialize();
    EXPECT_EQ(ResourceContainer::mResources, table);
    EXPECT_EQ(ResourceContainer::resourceById(3), pause);
    EXPECT_EQ(pause->getSize(), Size(10, 20));
}

TEST(ResourceContainerTest, AddItemRegistersOrReplacesAndWaitsForTheCatalogue) {
    // Dropped, not queued: the table is still null afterwards.
    ResourceContainer::addItem(7, "early.png");
    EXPECT_EQ(ResourceContainer::mResources, nullptr) << "nothing is registered before the catalogue exists";
    ResourceContainer::initialize();
    ResourceContainer::addItem(7, "close.png", Size(30, 30));
    // Id 1 was "sound.png" at 40 by 40; the new entry replaces the size along with the name.
    ResourceContainer::addItem(1, "sound2.png");
    // Releases the pool's references, so the lookups below succeed only if the table holds its
    // own.
    engine::AutoreleasePool::getInstance()->drain();
    ASSERT_NE(ResourceContainer::resourceById(7), nullptr);
    EXPECT_STREQ(ResourceContainer::resourceById(7)->getName(), "close.png");
    EXPECT_EQ(ResourceContainer::resourceById(7)->getSize(), Size(30, 30));
    EXPECT_STREQ(ResourceContainer::resourceById(1)->getName(), "sound2.png");
    EXPECT_EQ(ResourceContainer::resourceById(1)->getSize(), Size()) << "a name alone gives a zero size";
}

TEST(ResourceItemTest, CreateWithANameOnlyGivesAZeroSize) {
    ResourceItem* item = ResourceItem::create("a.png");
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getName(), "a.png");
    EXPECT_EQ(item->getSize(), Size(0, 0));
    // The single reference belongs to the pool. Retaining makes it 2, draining takes it back to 1,
    // and the release at the end frees the item.
    EXPECT_EQ(item->getReferenceCount(), 1u);
    item->retain();
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(item->getReferenceCount(), 1u) << "handed back autoreleased";
    item->release();
}
