#pragma once
// One entry of the image catalogue: an image file name and the size, in design units, at which
// the screens that share the image show it (zero when the image has no fixed size).

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

class ResourceItem : public engine::Ref {
public:
    // The same as create(name, a zero size).
    static ResourceItem* create(const char* name);
    // Never fails; the item comes back autoreleased.
    static ResourceItem* create(const char* name, const engine::Size& size);
    bool init(const char* name, const engine::Size& size);

    virtual const char* getName();
    // Not copied: the text must live as long as the item (the catalogue names fixed texts).
    virtual void setName(const char* name);
    virtual engine::Size getSize();
    virtual void setSize(engine::Size size);

protected:
    ResourceItem() = default;

private:
    const char* mName = nullptr;  // not copied: a fixed text that outlives the item
    engine::Size mSize;
};
