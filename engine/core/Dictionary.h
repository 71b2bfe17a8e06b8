#pragma once
// An integer-keyed map of engine objects, ordered by key, holding one reference to each value.

#include <map>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;

    // Replaces (and releases) any object stored under the key before.
    void setObject(Ref* object, int key);
    Ref* objectForKey(int key) const;
    void removeObjectForKey(int key);
    void removeAllObjects();
    std::size_t count() const { return mData.size(); }
    std::vector<int> allKeys() const;

    std::map<int, Ref*>::const_iterator begin() const { return mData.begin(); }
    std::map<int, Ref*>::const_iterator end() const { return mData.end(); }

private:
    Dictionary() = default;
    std::map<int, Ref*> mData;
};

}  // namespace engine
