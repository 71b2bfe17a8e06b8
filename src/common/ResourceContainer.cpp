/*
 * Keeps one process-wide table of picture resources by numeric id, filled once through initialize;
 * until then additions are ignored and lookups give null.
 */
#include "common/ResourceContainer.h"

#include <climits>

#include "common/ResourceItem.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Types.h"

engine::Dictionary* ResourceContainer::mResources = nullptr;

void ResourceContainer::initialize() {
    if (mResources == nullptr) {
        init();
    }
}

void ResourceContainer::init() {
    if (mResources != nullptr) {
        return;
    }
    mResources = engine::Dictionary::create();
    // Takes a reference for the static pointer, which nothing here gives back.
    mResources->retain();
    addItem(kMainMenuBackground, "main_menu_background.png");
    addItem(kSound, "sound.png", engine::Size(40.0f, 40.0f));
    addItem(kPause, "pause.png", engine::Size(40.0f, 40.0f));
}

void ResourceContainer::addItem(unsigned id, const char* name) { addItem(id, name, engine::Size()); }

void ResourceContainer::addItem(unsigned id, const char* name, const engine::Size& size) {
    // The dictionary is keyed by int, so a larger id has no matching key and is dropped;
    // resourceById applies the same limit.
    if (mResources == nullptr || id > static_cast<unsigned>(INT_MAX)) {
        return;
    }
    mResources->setObject(ResourceItem::create(name, size), static_cast<int>(id));
}

ResourceItem* ResourceContainer::resourceById(unsigned id) {
    if (mResources == nullptr || id > static_cast<unsigned>(INT_MAX)) {
        return nullptr;
    }
    // The checked cast turns an object of another type into null.
    return dynamic_cast<ResourceItem*>(mResources->objectForKey(static_cast<int>(id)));
}
