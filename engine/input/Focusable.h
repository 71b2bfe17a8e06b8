#pragma once
// What the keyboard highlight can rest on: a node that a tap at its centre would act on (a menu
// entry, a card of the grid). The node says whether it would take that tap now; the keyboard
// navigator also asks the touch dispatcher whether the layer or menu holding it takes touches
// at all, so entries of a menu switched off behind a dialog are never reached.

namespace engine {

class Focusable {
public:
    virtual ~Focusable() = default;
    virtual bool canTakeFocus() const = 0;
};

}  // namespace engine
