/*
 * Lets keys stand in for touches. A key is offered to the delegates first; if none keeps it, the
 * tappable targets are collected from the node trees, and the key either moves the highlight among
 * them or becomes a pair of tap events that the caller dispatches. Only the highlighted node is
 * stored, with a reference; its box and whether it can be tapped are looked up again for each key
 * and each drawing, so the ring follows a node that moves.
 */
#include "engine/scene/KeyboardNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Ref.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

Point centre(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

// Walks depth first, a node before its children. A hidden node hides its whole subtree. A provider
// adds targets only while it is registered for touches, so keys reach just what a finger could;
// its children are visited either way.
void collect(Node* node, const TouchDispatcher& touches, std::vector<FocusTarget>& out) {
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    if (const auto* provider = dynamic_cast<const FocusProvider*>(node)) {
        const auto* delegate = dynamic_cast<const TouchDelegate*>(node);
        if (delegate != nullptr && touches.isRegistered(delegate)) {
            provider->appendFocusTargets(out);
        }
    }
    for (Node* child : node->getChildren()) {
        collect(child, touches, out);
    }
}

// The result points into the given vector and is valid only while that vector lives unchanged.
const FocusTarget* find(const std::vector<FocusTarget>& targets, const Node* node) {
    if (node == nullptr) {
        return nullptr;
    }
    for (const FocusTarget& target : targets) {
        if (target.node == node) {
            return &target;
        }
    }
    return nullptr;
}

}  // namespace

KeyboardNavigator::~KeyboardNavigator() {
    reset();
    for (Entry& entry : mDelegates) {
        if (entry.object != nullptr) {
            entry.object->release();
        }
    }
}

void KeyboardNavigator::addDelegate(KeyboardDelegate* delegate) {
    if (delegate == nullptr ||
        std::any_of(mDelegates.begin(), mDelegates.end(), [&](const Entry& e) { return e.delegate == delegate; })) {
        return;
    }
    // A delegate that is also a Ref is retained until removed. For any other, object is null and
    // its owner must remove it before it dies.
    Entry entry{delegate, dynamic_cast<Ref*>(delegate)};
    if (entry.object != nullptr) {
        entry.object->retain();
    }
    mDelegates.push_back(entry);
}

void KeyboardNavigator::removeDelegate(KeyboardDelegate* delegate) {
    auto it =
        std::find_if(mDelegates.begin(), mDelegates.end(), [&](const Entry& e) { return e.delegate == delegate; });
    if (it == mDelegates.end()) {
        return;
    }
    // Taken out before erase invalidates the iterator. The release comes last because it may
    // destroy the delegate, and by then the list no longer names it.
    Ref* object = it->object;
    mDelegates.erase(it);
    if (object != nullptr) {
        object->release();
    }
}

void KeyboardNavigator::setHighlighted(Node* node) { setRetained(mHighlighted, node); }

void KeyboardNavigator::hideHighlight() { setHighlighted(nullptr); }

void KeyboardNavigator::reset() { setHighlighted(nullptr); }

std::vector<FocusTarget> KeyboardNavigator::targets(const std::vector<Node*>& roots, const TouchDispatcher& touches) {
    std::vector<FocusTarget> out;
    for (Node* root : roots) {
        collect(root, touches, out);
    }
    return out;
}

// Returns null when nothing lies that way, and the caller then leaves the highlight where it is.
// The result points into targets.
const FocusTarget* KeyboardNavigator::nearest(const FocusTarget& from, backend::Key direction,
                                              const std::vector<FocusTarget>& targets) {
    const Point start = centre(from.box);
    const FocusTarget* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const FocusTarget& candidate : targets) {
        if (candidate.node == from.node) {
            continue;
        }
        const Point d = centre(candidate.box) - start;
        float along = 0.0f;
        float across = 0.0f;
        switch (direction) {
            case backend::Key::Right:
                along = d.x, across = d.y;
                break;
            case backend::Key::Left:
                along = -d.x, across = d.y;
                break;
            case backend::Key::Up:
                along = d.y, across = d.x;
                break;  // world y grows upwards
            case backend::Key::Down:
                along = -d.y, across = d.x;
                break;
            case backend::Key::Activate:
                return nullptr;
        }
        // Only what lies that way; straight ahead beats the same distance off to the side.
        if (along < 1.0f) {
            continue;
        }
        // Sideways distance counts double. Going right, a target 100 points straight ahead scores
        // 100, while one 60 ahead and 40 to the side scores 60 + 80 = 140 and loses. On a tie the
        // earlier target stays.
        const float score = along + 2.0f * std::fabs(across);
        if (score < bestScore) {
            bestScore = score;
            best = &candidate;
        }
    }
    return best;
}

void KeyboardNavigator::keyPressed(backend::Key key, const std::vector<Node*>& roots, const TouchDispatcher& touches,
                                   float contentScale, float surfacePixelHeight, std::vector<backend::Event>& taps) {
    // A retained snapshot, last added first: a delegate may remove itself or others.
    std::vector<Entry> snapshot(mDelegates.rbegin(), mDelegates.rend());
    for (Entry& entry : snapshot) {
        if (entry.object != nullptr) {
            entry.object->retain();
        }
    }
    bool kept = false;
    for (Entry& entry : snapshot) {
        // Checked against the live list at each step, because a delegate called earlier in this
        // loop may have removed this one. Once a delegate keeps the key, the others are not asked.
        const bool stillAdded = std::any_of(mDelegates.begin(), mDelegates.end(),
                                            [&](const Entry& e) { return e.delegate == entry.delegate; });
        if (!kept && stillAdded && entry.delegate->keyPressed(key)) {
            kept = true;
        }
    }
    for (Entry& entry : snapshot) {
        if (entry.object != nullptr) {
            entry.object->release();
        }
    }
    if (kept) {
        return;
    }

    // Collected after the delegates have run, since they may have shown, hidden or unregistered
    // nodes.
    const std::vector<FocusTarget> candidates = targets(roots, touches);
    const FocusTarget* current = find(candidates, mHighlighted);
    // The highlighted node is no longer a target, so its reference is dropped and this key only
    // places the highlight anew, even if it is Activate.
    if (current == nullptr) {
        setHighlighted(nullptr);
    }
    if (candidates.empty()) {
        return;
    }
    if (current == nullptr) {
        // The first key only shows where the highlight is: on the target nearest the top-left
        // corner of all of them (the first card of a grid rather than a button in the corner
        // across, the top entry of a menu).
        float left = std::numeric_limits<float>::infinity();
        float top = -std::numeric_limits<float>::infinity();
        for (const FocusTarget& target : candidates) {
            left = std::min(left, target.box.getMinX());
            top = std::max(top, target.box.getMaxY());
        }
        auto distance = [&](const FocusTarget& target) {
            return std::hypot(target.box.getMinX() - left, top - target.box.getMaxY());
        };
        // With top-left corners at (40, 700) and (400, 780), the common corner is (40, 780); the
        // distances are 80 and 360, so the first target is chosen.
        const auto first =
            std::min_element(candidates.begin(), candidates.end(),
                             [&](const FocusTarget& a, const FocusTarget& b) { return distance(a) < distance(b); });
        setHighlighted(first->node);
        return;
    }
    if (key != backend::Key::Activate) {
        if (const FocusTarget* next = nearest(*current, key, candidates)) {
            setHighlighted(next->node);
        }
        return;
    }
    const Point at = centre(current->box);
    backend::Event tap;
    // Both events carry this id, so the director matches the end to the touch that the first one
    // began.
    tap.touchId = kKeyboardTouchId;
    tap.x = at.x * contentScale;
    // The inverse of the director's conversion. At scale 2 and a height of 1600 pixels, centre
    // (100, 750) gives pixel (200, 100), which the director turns back into (100, 750).
    tap.y = surfacePixelHeight - at.y * contentScale;
    tap.type = backend::Event::Type::TouchBegan;
    taps.push_back(tap);
    tap.type = backend::Event::Type::TouchEnded;
    taps.push_back(tap);
}

void KeyboardNavigator::drawHighlight(Renderer& renderer, const std::vector<Node*>& roots,
                                      const TouchDispatcher& touches) const {
    if (mHighlighted == nullptr) {
        return;
    }
    const std::vector<FocusTarget> candidates = targets(roots, touches);
    const FocusTarget* target = find(candidates, mHighlighted);
    if (target == nullptr) {
        return;  // not tappable now (behind a dialog): no ring until it is again
    }
    const Rect box = target->box;
    const Size window = renderer.surfacePointSize();
    // A light ring on a dark one, visible on any picture.
    const struct {
        float grow;
        float width;
        backend::Tint color;
    } rings[] = {{4.0f, 6.0f, {0.05f, 0.05f, 0.1f, 0.75f}}, {4.0f, 3.0f, {1.0f, 0.86f, 0.25f, 1.0f}}};
    // The order matters: the six-point dark line goes first and the three-point light one over it
    // on the same path, leaving 1.5 points of dark on either side.
    for (const auto& ring : rings) {
        // A target against the screen's edge (the pause button in its corner) keeps its whole
        // ring on screen: the ring comes in over the target instead of running off the edge.
        const float inset = rings[0].width * 0.5f;
        // Both rings use the wider one's half width, 3 points, and so stay on one path. For a box
        // starting at x = 0, the left side would be at -4 and is moved to 3.
        const float left = std::max(box.getMinX() - ring.grow, inset);
        const float bottom = std::max(box.getMinY() - ring.grow, inset);
        const float right = std::min(box.getMaxX() + ring.grow, window.width - inset);
        const float top = std::min(box.getMaxY() + ring.grow, window.height - inset);
        const Point corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        backend::Vertex points[4];
        for (int i = 0; i < 4; ++i) {
            points[i] = renderer.toPixelVertex(corners[i], 0.0f, 0.0f, ring.color);
        }
        // The corners are already in pixels, so the width in points has to be scaled too.
        renderer.platform().drawLines(points, 4, true, ring.width * renderer.contentScale());
    }
}

}  // namespace engine
