/*
 * Shows a label as a menu entry and expresses its state through scale and colour. Presses and
 * releases set a zoom target, and the scheduled stepZoom moves the item's scale there over
 * kZoomDuration. The colour to show while enabled is kept in mColor, apart from the label's
 * current one, so greying the label loses nothing. The item's content size follows the label,
 * because the menu's hit test depends on it.
 */
#include "engine/menus/MenuItemLabel.h"

#include "engine/graphics/Label.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemLabel();
    return engine::autoreleasedOrNull(item, item->initWithLabel(label, target, selector));
}

MenuItemLabel::~MenuItemLabel() = default;

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector) {
    if (!MenuItem::initWithTarget(target, selector)) {
        return false;
    }
    setLabel(label);
    return true;
}

Label* MenuItemLabel::textLabel() const { return dynamic_cast<Label*>(mLabel.get()); }

void MenuItemLabel::setLabel(Node* label) {
    if (label == mLabel) {
        return;
    }
    if (label != nullptr && label->getParent() != nullptr) {
        return;  // a label shown elsewhere cannot be shown here as well
    }
    if (mLabel != nullptr) {
        // Must come before the reset below, which gives up the reference held here.
        removeChild(mLabel.get(), true);
    }
    // Held apart from the child list, so that removing the label from the item elsewhere
    // never leaves a dangling pointer here.
    mLabel.reset(label);
    if (mLabel == nullptr) {
        setContentSize(Size());
        return;
    }
    mLabel->setAnchorPoint(Point(0.0f, 0.0f));
    mLabel->setPosition(Point(0.0f, 0.0f));
    addChild(mLabel.get());
    if (Label* text = textLabel()) {
        // Read before greying, or enabling the item later would bring back grey.
        mColor = text->getColor();
        if (!isEnabled()) {
            text->setColor(kDisabledColor);
        }
    }
    setContentSize(mLabel->boundingBox().size);
}

void MenuItemLabel::setString(const char* text) {
    if (Label* label = textLabel()) {
        label->setString(text);
        setContentSize(label->boundingBox().size);
    }
}

void MenuItemLabel::setColor(const ColorRGB& color) {
    mColor = color;
    if (Label* label = textLabel(); label != nullptr && isEnabled()) {
        label->setColor(color);
    }
}

// Reports what the label shows now, so a disabled text item answers kDisabledColor, not the colour
// kept for later.
ColorRGB MenuItemLabel::getColor() const {
    const Label* label = textLabel();
    return label != nullptr ? label->getColor() : mColor;
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (enabled == isEnabled()) {
        return;
    }
    MenuItem::setEnabled(enabled);
    if (Label* label = textLabel()) {
        label->setColor(enabled ? mColor : kDisabledColor);
    }
}

void MenuItemLabel::selected() {
    // Remember the resting scale only when no zoom is under way, or a quick second press
    // would take a half-zoomed scale for the resting one.
    if (!isSelected() && !isScheduled(schedule_selector(MenuItemLabel::stepZoom))) {
        mRestScale = getScaleX();
    }
    MenuItem::selected();
    zoomTo(mRestScale * kZoomScale);
}

void MenuItemLabel::unselected() {
    MenuItem::unselected();
    zoomTo(mRestScale);
}

void MenuItemLabel::cleanup() {
    // Asked before the base cleanup, which cuts the zoom short.
    if (isScheduled(schedule_selector(MenuItemLabel::stepZoom))) {
        setScale(isSelected() ? mZoomTarget : mRestScale);
    }
    MenuItem::cleanup();
}

void MenuItemLabel::zoomTo(float scale) {
    // Starts from the current scale: a release at 1.1 zooms from 1.1 back to 1 without a jump.
    mZoomFrom = getScaleX();
    mZoomTarget = scale;
    mZoomElapsed = 0.0f;
    if (mZoomFrom == mZoomTarget) {
        unschedule(schedule_selector(MenuItemLabel::stepZoom));
        return;
    }
    schedule(schedule_selector(MenuItemLabel::stepZoom));
}

void MenuItemLabel::stepZoom(float dt) {
    mZoomElapsed += dt;
    // Capped at 1 so that a long frame cannot overshoot. From 1 to 1.2, 0.05 s gives t = 0.5 and
    // scale 1.1.
    const float t = mZoomElapsed >= kZoomDuration ? 1.0f : mZoomElapsed / kZoomDuration;
    setScale(mZoomFrom + (mZoomTarget - mZoomFrom) * t);
    if (t >= 1.0f) {
        unschedule(schedule_selector(MenuItemLabel::stepZoom));
    }
}

}  // namespace engine
