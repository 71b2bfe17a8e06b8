#include "engine/scene/KeyboardNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Ref.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/Focusable.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

Point centre(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

void collect(Node* node, bool ownerTakesTouches, const TouchDispatcher& touches, std::vector<Node*>& out) {
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    // A layer or menu that takes touches makes what it holds reachable; one switched off (a
    // game behind a dialog) leaves it out, unless a layer further out still takes them.
    if (const auto* delegate = dynamic_cast<const TouchDelegate*>(node); delegate != nullptr && touches.isRegistered(delegate)) {
        ownerTakesTouches = true;
    }
    if (ownerTakesTouches) {
        if (const auto* focusable = dynamic_cast<const Focusable*>(node); focusable != nullptr && focusable->canTakeFocus()) {
            out.push_back(node);
        }
    }
    for (Node* child : node->getChildren()) {
        collect(child, ownerTakesTouches, touches, out);
    }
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
    Entry entry{delegate, dynamic_cast<Ref*>(delegate)};
    if (entry.object != nullptr) {
        entry.object->retain();
    }
    mDelegates.push_back(entry);
}

void KeyboardNavigator::removeDelegate(KeyboardDelegate* delegate) {
    auto it = std::find_if(mDelegates.begin(), mDelegates.end(), [&](const Entry& e) { return e.delegate == delegate; });
    if (it == mDelegates.end()) {
        return;
    }
    Ref* object = it->object;
    mDelegates.erase(it);
    if (object != nullptr) {
        object->release();
    }
}

void KeyboardNavigator::setHighlighted(Node* node) { setRetained(mHighlighted, node); }

void KeyboardNavigator::hideHighlight() { setHighlighted(nullptr); }

void KeyboardNavigator::reset() { setHighlighted(nullptr); }

std::vector<Node*> KeyboardNavigator::targets(const std::vector<Node*>& roots, const TouchDispatcher& touches) {
    std::vector<Node*> out;
    for (Node* root : roots) {
        collect(root, false, touches, out);
    }
    return out;
}

Rect KeyboardNavigator::worldBox(const Node* node) {
    const AffineTransform toWorld = node->nodeToWorldTransform();
    const Size size = node->getContentSize();
    const Point corners[4] = {toWorld.apply({0.0f, 0.0f}), toWorld.apply({size.width, 0.0f}),
                              toWorld.apply({0.0f, size.height}), toWorld.apply({size.width, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Node* KeyboardNavigator::nearest(const Node* from, backend::Key direction, const std::vector<Node*>& candidates) {
    const Point start = centre(worldBox(from));
    Node* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Node* candidate : candidates) {
        if (candidate == from) {
            continue;
        }
        const Point d = centre(worldBox(candidate)) - start;
        float along = 0.0f;
        float across = 0.0f;
        switch (direction) {
            case backend::Key::Right: along = d.x, across = d.y; break;
            case backend::Key::Left: along = -d.x, across = d.y; break;
            case backend::Key::Up: along = d.y, across = d.x; break;  // world y grows upwards
            case backend::Key::Down: along = -d.y, across = d.x; break;
            case backend::Key::Activate: return nullptr;
        }
        // Only what lies that way; straight ahead beats the same distance off to the side.
        if (along < 1.0f) {
            continue;
        }
        const float score = along + 2.0f * std::fabs(across);
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

void KeyboardNavigator::keyPressed(backend::Key key, const std::vector<Node*>& roots, const TouchDispatcher& touches,
                                   float contentScale, float surfacePixelHeight, std::vector<backend::Event>& taps) {
    // A retained snapshot: a delegate may remove itself or others.
    std::vector<Entry> snapshot(mDelegates.rbegin(), mDelegates.rend());
    for (Entry& entry : snapshot) {
        if (entry.object != nullptr) {
            entry.object->retain();
        }
    }
    bool kept = false;
    for (Entry& entry : snapshot) {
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

    const std::vector<Node*> candidates = targets(roots, touches);
    if (mHighlighted != nullptr && std::find(candidates.begin(), candidates.end(), mHighlighted) == candidates.end()) {
        setHighlighted(nullptr);
    }
    if (candidates.empty()) {
        return;
    }
    if (mHighlighted == nullptr) {
        // The first key only shows where the highlight is: the top left of what can be tapped.
        setHighlighted(*std::min_element(candidates.begin(), candidates.end(), [](const Node* a, const Node* b) {
            const Point ca = centre(worldBox(a));
            const Point cb = centre(worldBox(b));
            return ca.y != cb.y ? ca.y > cb.y : ca.x < cb.x;
        }));
        return;
    }
    if (key != backend::Key::Activate) {
        if (Node* next = nearest(mHighlighted, key, candidates)) {
            setHighlighted(next);
        }
        return;
    }
    const Point at = centre(worldBox(mHighlighted));
    backend::Event tap;
    tap.touchId = kKeyboardTouchId;
    tap.x = at.x * contentScale;
    tap.y = surfacePixelHeight - at.y * contentScale;
    tap.type = backend::Event::Type::TouchBegan;
    taps.push_back(tap);
    tap.type = backend::Event::Type::TouchEnded;
    taps.push_back(tap);
}

void KeyboardNavigator::drawHighlight(Renderer& renderer) const {
    if (mHighlighted == nullptr || !mHighlighted->isRunning()) {
        return;
    }
    const Rect box = worldBox(mHighlighted);
    // A light ring on a dark one, visible on any picture.
    const struct {
        float grow;
        float width;
        backend::Tint color;
    } rings[] = {{4.0f, 6.0f, {0.05f, 0.05f, 0.1f, 0.75f}}, {4.0f, 3.0f, {1.0f, 0.86f, 0.25f, 1.0f}}};
    for (const auto& ring : rings) {
        const Point corners[4] = {{box.getMinX() - ring.grow, box.getMinY() - ring.grow},
                                  {box.getMaxX() + ring.grow, box.getMinY() - ring.grow},
                                  {box.getMaxX() + ring.grow, box.getMaxY() + ring.grow},
                                  {box.getMinX() - ring.grow, box.getMaxY() + ring.grow}};
        backend::Vertex points[4];
        for (int i = 0; i < 4; ++i) {
            points[i] = renderer.toPixelVertex(corners[i], 0.0f, 0.0f, ring.color);
        }
        renderer.platform().drawLines(points, 4, true, ring.width * renderer.contentScale());
    }
}

}  // namespace engine
