#pragma once
// Holds the objects handed out autoreleased and gives up their reference when drained: the
// director drains it at the end of every frame; tests drain it when they say so.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every pending object once; objects autoreleased while draining are drained too.
    void drain();
    std::size_t size() const { return mObjects.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> mObjects;
};

}  // namespace engine
