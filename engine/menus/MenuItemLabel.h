#pragma once
// A menu entry that shows a text label. While pressed it zooms in a little (and back when
// released); while disabled it shows its text grey. The game's own text entry derives from it
// to swap colours on selection.

#include "engine/core/RefPtr.h"
#include "engine/menus/MenuItem.h"

namespace engine {

class Label;

class MenuItemLabel : public MenuItem {
public:
    static constexpr float kZoomScale = 1.2f;
    static constexpr float kZoomDuration = 0.1f;
    static constexpr ColorRGB kDisabledColor{126, 126, 126};

    // label should be a Label (its colour is then the item's colour); any node is shown.
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);
    bool initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector);
    ~MenuItemLabel() override;

    Node* getLabel() const { return mLabel.get(); }
    // Replaces the shown label; the item takes the new label's size.
    void setLabel(Node* label);

    // Forwarded to the label. While the item is disabled the colour is kept for later and the
    // label stays grey.
    void setColor(const ColorRGB& color);
    ColorRGB getColor() const;
    void setString(const char* text);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // A zoom cut short by cleanup ends at its resting scale, so a menu that is shown again
    // (menus live as long as the process) never keeps a half-zoomed or grown entry.
    void cleanup() override;

protected:
    MenuItemLabel() = default;

private:
    Label* textLabel() const;
    void zoomTo(float scale);
    void stepZoom(float dt);

    RefPtr<Node> mLabel;             // retained, and a child while shown
    ColorRGB mColor{255, 255, 255};  // the colour to show while enabled
    float mRestScale = 1.0f;
    float mZoomFrom = 1.0f;
    float mZoomTarget = 1.0f;
    float mZoomElapsed = 0.0f;
};

}  // namespace engine
