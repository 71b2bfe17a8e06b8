#pragma once
// An ordered array of engine objects that holds one reference to each element for as long as
// the element is in it.

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Array : public Ref {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);
    ~Array() override;

    std::size_t count() const { return mData.size(); }
    bool empty() const { return mData.empty(); }
    Ref* objectAtIndex(std::size_t index) const { return mData.at(index); }
    Ref* lastObject() const { return mData.empty() ? nullptr : mData.back(); }
    // Identity, not equality: the position of this very object, or npos.
    std::size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }

    void addObject(Ref* object);
    // index may equal count() (append).
    void insertObject(Ref* object, std::size_t index);
    // Removes the first occurrence of this very object; nothing when it is absent.
    void removeObject(Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeLastObject();
    void removeAllObjects();
    void exchangeObjectAtIndex(std::size_t first, std::size_t second);

    std::vector<Ref*>::const_iterator begin() const { return mData.begin(); }
    std::vector<Ref*>::const_iterator end() const { return mData.end(); }

private:
    Array() = default;
    std::vector<Ref*> mData;
};

}  // namespace engine
