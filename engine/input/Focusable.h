#pragma once
// What the keyboard highlight can rest on. A layer or menu that takes touches lists the places
// a tap would act on now (a menu's enabled entries, a game's touch areas), each with the box in
// world points where the highlight is drawn and at whose centre the keys' tap lands. Only
// providers registered with the touch dispatcher are asked, so a menu or game switched off
// behind a dialog is never reached.

#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Node;

struct FocusTarget {
    Node* node = nullptr;  // not retained: owned by the provider's tree
    Rect box;              // world points
};

class FocusProvider {
public:
    virtual ~FocusProvider() = default;
    virtual void appendFocusTargets(std::vector<FocusTarget>& targets) const = 0;
};

}  // namespace engine
