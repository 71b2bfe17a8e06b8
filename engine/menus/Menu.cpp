/*
 * Follows one finger at a time and turns it into a selected entry, then into an activation if the
 * finger lifts on that entry. touchBegan claims the touch and stores its id, touchMoved reselects
 * whatever is under the finger, and touchEnded, touchCancelled and onExit all stop tracking and
 * clear the selection. Selection changes go through select(), which keeps the retain count of
 * mSelectedItem in step with its selected() and unselected() calls. Hit tests run in the menu's
 * own space against touchRect, so layout and bands decide together which entry answers.
 */
#include "engine/menus/Menu.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItem(MenuItem* item) { return createWithItems({item}); }

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    auto* menu = new Menu();
    return engine::autoreleasedOrNull(menu, menu->initWithItems(items));
}

Menu::~Menu() {
    // Only the reference is given back here; the entry gets no unselected() call.
    if (mSelectedItem != nullptr) {
        mSelectedItem->release();
    }
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(std::initializer_list<MenuItem*> items) {
    if (!Layer::init()) {
        return false;
    }
    const Size winSize = Director::getInstance()->getWinSize();
    setAnchorPoint(Point(0.0f, 0.0f));
    setPosition(Point(winSize.width * 0.5f, winSize.height * 0.5f));
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    mEnabled = true;
    // Counts only the entries added, so {a, null, b} gets the orders 0 and 1.
    int order = 0;
    for (MenuItem* item : items) {
        if (item != nullptr) {
            addChild(item, order);
            ++order;
        }
    }
    return true;
}

void Menu::setEnabled(bool enabled) {
    mEnabled = enabled;
    if (!enabled) {
        // Switched off under a finger: the entry no longer looks pressed and cannot fire; the
        // rest of that touch is still ours and does nothing.
        select(nullptr);
    }
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    if (children.empty()) {
        return;
    }
    // n boxes have n - 1 gaps: three boxes 40 tall with padding 5 make 10 + 120 = 130, so the
    // first top edge is at 65. The empty case must return earlier, because size() - 1 is unsigned
    // and would wrap.
    float height = padding * static_cast<float>(children.size() - 1);
    for (const Node* child : children) {
        height += child->getContentSize().height * child->getScaleY();
    }
    float top = height * 0.5f;
    for (Node* child : children) {
        const float boxWidth = child->getContentSize().width * child->getScaleX();
        const float boxHeight = child->getContentSize().height * child->getScaleY();
        const Point anchor = child->getAnchorPoint();
        // Centre the box, not the anchor: an entry anchored elsewhere than its middle still lines up.
        child->setPosition(Point((anchor.x - 0.5f) * boxWidth, top - boxHeight + anchor.y * boxHeight));
        // In that example the tops run 65, 20, -25, and the last box ends at -65, which centres
        // the block.
        top -= boxHeight + padding;
    }
}

bool Menu::isShown() const {
    for (const Node* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void Menu::setTouchBands(float width, float minHeight) {
    mBandWidth = std::max(width, 0.0f);
    mBandHeight = std::max(minHeight, 0.0f);
}

Rect Menu::touchRect(const MenuItem* item) const {
    const Rect box = item->rect();
    if (mBandWidth <= 0.0f && mBandHeight <= 0.0f) {
        return box;
    }
    // The nearest shown entries above and below, by their middles.
    const MenuItem* above = nullptr;
    const MenuItem* below = nullptr;
    for (const Node* child : getChildren()) {
        const auto* other = dynamic_cast<const MenuItem*>(child);
        // Hidden entries leave their room to the neighbours. Disabled ones still count, so a touch
        // on a greyed entry does not go to the one beside it.
        if (other == nullptr || other == item || !other->isVisible()) {
            continue;
        }
        const float mid = other->rect().getMidY();
        // An entry with exactly the same middle counts as below.
        if (mid > box.getMidY() && (above == nullptr || mid < above->rect().getMidY())) {
            above = other;
        } else if (mid <= box.getMidY() && (below == nullptr || mid > below->rect().getMidY())) {
            below = other;
        }
    }
    // A box from 0 to 40 with a neighbour above from 50 to 90 gets its top at 45. The zeros are
    // placeholders that the branches below replace.
    float top = above != nullptr ? (box.getMaxY() + above->rect().getMinY()) * 0.5f : 0.0f;
    float bottom = below != nullptr ? (box.getMinY() + below->rect().getMaxY()) * 0.5f : 0.0f;
    if (above == nullptr && below == nullptr) {
        const float half = std::max(box.size.height, mBandHeight) * 0.5f;
        top = box.getMidY() + half;
        bottom = box.getMidY() - half;
    } else if (above == nullptr) {
        // The first entry reaches as far up as it does down, or further to fill the minimum
        // height. For a box from 0 to 40 with bottom -5 and mBandHeight 60, that is max(45, 55) =
        // 55.
        top = std::max(box.getMaxY() + (box.getMinY() - bottom), bottom + mBandHeight);
    } else if (below == nullptr) {
        bottom = std::min(box.getMinY() - (top - box.getMaxY()), top - mBandHeight);
    }
    const float left = std::min(box.getMinX(), -mBandWidth * 0.5f);
    const float right = std::max(box.getMaxX(), mBandWidth * 0.5f);
    // When neighbours overlap, the halfway line falls inside the box; this puts the edges back to
    // the box itself.
    top = std::max(top, box.getMaxY());
    bottom = std::min(bottom, box.getMinY());
    return {left, bottom, right - left, top - bottom};
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    // Entry boxes are in their parent's space, so the touch is brought into the menu's space
    // first.
    const Point local = convertToNodeSpace(touch->getLocation());
    const std::vector<Node*>& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item != nullptr && item->isVisible() && item->isEnabled() && touchRect(item).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Moves within one entry end here, so its handlers are not called again.
    if (item == mSelectedItem) {
        return;
    }
    // Selection handlers are game code and may drop the last other reference to this menu or
    // to the items: hold them all until we are done.
    retain();
    if (item != nullptr) {
        // This reference becomes the one mSelectedItem holds, released when the selection changes
        // or the menu is destroyed.
        item->retain();
    }
    MenuItem* previous = mSelectedItem;
    // Set before any handler runs, so a handler that calls back into the menu sees the new
    // selection.
    mSelectedItem = item;
    if (previous != nullptr) {
        previous->unselected();
        previous->release();
    }
    // unselected() may have changed the selection through a nested call; item is then no longer
    // current and must not be told it is.
    if (item != nullptr && item == mSelectedItem) {
        item->selected();
    }
    release();
}

// Once a newer finger has taken over, the older one's moves and end carry another id and are
// ignored.
bool Menu::isTracking(const Touch* touch) const { return mTracking && touch->getId() == mTouchId; }

bool Menu::sceneIsLeaving() { return Director::getInstance()->getNextScene() != nullptr; }

bool Menu::touchBegan(Touch* touch) {
    if (!mEnabled || !isRunning() || !isShown() || sceneIsLeaving()) {
        return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (item == nullptr) {
        return false;
    }
    // A touch whose end never reached us (we left the dispatcher meanwhile) or a second finger:
    // the newest touch wins.
    mTracking = true;
    mTouchId = touch->getId();
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!isTracking(touch)) {
        return;
    }
    // Sliding off every entry clears the selection but keeps the tracking, so sliding back on
    // selects again.
    select(mEnabled ? itemForTouch(touch) : nullptr);
}

void Menu::touchEnded(Touch* touch) {
    if (!isTracking(touch)) {
        return;
    }
    mTracking = false;
    MenuItem* item = mSelectedItem;
    if (item == nullptr) {
        return;
    }
    retain();
    // select(nullptr) drops the menu's own reference, and the callback may remove both entry and
    // menu.
    item->retain();
    // Tested again at the lift point and before unselected() runs, which could change the state
    // being tested.
    const bool onItem = mEnabled && !sceneIsLeaving() && itemForTouch(touch) == item;
    // Unselect first, so the callback finds the entry already at rest.
    select(nullptr);
    if (onItem) {
        item->activate();
    }
    item->release();
    release();
}

void Menu::touchCancelled(Touch* touch) {
    if (!isTracking(touch)) {
        return;
    }
    mTracking = false;
    select(nullptr);
}

void Menu::onExit() {
    // The dispatcher forgets our touch when we leave the stage: no end will come.
    mTracking = false;
    select(nullptr);
    Layer::onExit();
}

void Menu::appendFocusTargets(std::vector<FocusTarget>& targets) const {
    if (!mEnabled || !isRunning() || !isShown()) {
        return;
    }
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item != nullptr && item->isVisible() && item->isEnabled()) {
            const Rect box = item->rect();
            const Point a = convertToWorldSpace(box.origin);
            const Point b = convertToWorldSpace(Point(box.getMaxX(), box.getMaxY()));
            // The corners can swap under a flipping transform, hence min and fabs: a = (100, 50)
            // and b = (60, 80) give origin (60, 50) and size 40 by 30.
            targets.push_back(
                {item, Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y))});
        }
    }
}

}  // namespace engine
