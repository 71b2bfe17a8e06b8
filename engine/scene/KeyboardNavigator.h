#pragma once
// Playing without a pointer. The arrow keys move a highlight over what can be tapped on screen
// now (the focus targets of every visible layer or menu that takes touches: FocusProvider), to
// the nearest one in the arrow's direction; Enter or Space then taps it: a touch begins and ends
// at its centre, through the same path as a finger's, so everything reacts as to a real tap.
//
// The highlight appears with the first key press and goes with the next real touch, so a
// player who only touches never sees it. Before the navigator, keyboard delegates (a game
// scene that starts play on any first key) see each key and may keep it.

#include <optional>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/core/Types.h"
#include "engine/input/Focusable.h"

namespace engine {

class Node;
class Ref;
class Renderer;
class TouchDispatcher;

class KeyboardDelegate {
public:
    virtual ~KeyboardDelegate() = default;
    // True keeps the key from the navigator.
    virtual bool keyPressed(backend::Key key) = 0;
};

class KeyboardNavigator {
public:
    // The touch id of the taps Enter and Space make.
    static constexpr int kKeyboardTouchId = -1;

    KeyboardNavigator() = default;
    ~KeyboardNavigator();
    KeyboardNavigator(const KeyboardNavigator&) = delete;
    KeyboardNavigator& operator=(const KeyboardNavigator&) = delete;

    // Asked last added first. A delegate that is also an engine object is retained while added.
    void addDelegate(KeyboardDelegate* delegate);
    void removeDelegate(KeyboardDelegate* delegate);

    // Handles one key over the nodes under roots (the running scene, the host's node); fills
    // taps with the touch events to hand on (a tap's began and ended), in surface pixels.
    void keyPressed(backend::Key key, const std::vector<Node*>& roots, const TouchDispatcher& touches,
                    float contentScale, float surfacePixelHeight, std::vector<backend::Event>& taps);
    // A real touch: the highlight goes.
    void hideHighlight();
    // Forgets the highlighted node (its scene went).
    void reset();

    // The node the highlight is on, or null when none shows.
    Node* highlighted() const { return mHighlighted; }
    // A ring around the highlighted target, where it is now.
    void drawHighlight(Renderer& renderer, const std::vector<Node*>& roots, const TouchDispatcher& touches) const;

    // What the highlight can move to under roots, in tree order.
    static std::vector<FocusTarget> targets(const std::vector<Node*>& roots, const TouchDispatcher& touches);
    // The nearest of targets from `from` in the arrow's direction; null when there is none.
    static const FocusTarget* nearest(const FocusTarget& from, backend::Key direction,
                                      const std::vector<FocusTarget>& targets);

private:
    void setHighlighted(Node* node);

    struct Entry {
        KeyboardDelegate* delegate = nullptr;
        Ref* object = nullptr;  // retained while added; may be null
    };
    std::vector<Entry> mDelegates;
    Node* mHighlighted = nullptr;  // retained while highlighted
};

}  // namespace engine
