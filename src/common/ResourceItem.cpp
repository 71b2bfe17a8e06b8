/*
 * Builds catalogue entries in two steps, allocation and then init, and hands them out
 * autoreleased, so a caller that wants to keep one has to retain it or store it in a retaining
 * container.
 */
#include "common/ResourceItem.h"

ResourceItem* ResourceItem::create(const char* name) { return create(name, engine::Size()); }

ResourceItem* ResourceItem::create(const char* name, const engine::Size& size) {
    auto* item = new ResourceItem();
    return engine::autoreleasedOrNull(item, item->init(name, size));
}

bool ResourceItem::init(const char* name, const engine::Size& size) {
    mName = name;
    mSize = size;
    return true;
}

const char* ResourceItem::getName() { return mName; }

void ResourceItem::setName(const char* name) { mName = name; }

engine::Size ResourceItem::getSize() { return mSize; }

void ResourceItem::setSize(engine::Size size) { mSize = size; }
