#pragma once
// What the host draws over the game looks and behaves like the game's own dialogs: the screen
// dimmed as the menu manager dims it, the game's panel picture (a rounded panel in a gold frame)
// with its corners kept at the size the dialogs show them, the dialogs' colours and the game's
// font. While a dialog is up it takes every touch and key for itself, so nothing reaches the game
// under it; the end of a tap that began on it, Escape, the back key, Enter or Space puts it away.
//
// Subclasses lay their text out in show(): beginLayout, then setPanel and addLabel. Sizes follow
// the screen (a 320-point wide screen is the unit); the host's banner strip stays clear.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/core/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
}

class HostDialog : public engine::Node {
public:
    // The game's dialog colours: caption, score line, entry, pressed entry.
    static constexpr engine::ColorRGB kCaptionColor{255, 150, 0};
    static constexpr engine::ColorRGB kTextColor{200, 200, 7};
    static constexpr engine::ColorRGB kActionColor{255, 100, 7};
    static constexpr engine::ColorRGB kMarkedColor{255, 200, 7};
    static constexpr const char* kPanelFile = "menu_background.png";
    // The panel picture's frame, in its pixels, and the picture's pixels per design unit in the
    // game's dialogs (640 pixels shown 256 units wide).
    static constexpr float kPanelCornerPixels = 56.0f;
    static constexpr float kPanelPixelsPerUnit = 2.5f;

    void hide();
    bool isShowing() const { return isVisible(); }

    // True when the event was the dialog's: every touch and key while it is up.
    virtual bool handleEvent(const engine::backend::Event& event);

    // What a player reads, top to bottom, one string per line of text (labels side by side on one
    // line are joined with a space).
    std::vector<std::string> linesShown() const;
    // The panel, in window points.
    const engine::Rect& panel() const { return mPanel; }
    // Points per design unit of the last layout.
    float unit() const { return mUnit; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

protected:
    HostDialog() = default;
    // fontFile is relative to the assets root; closeHint is the last line (how to close it).
    bool initDialog(const std::string& fontFile, const std::string& closeHint, float bannerHeight);

    // Forgets the last layout and sizes the dialog to the window. The unit is the screen's
    // (width / 320) unless a panel of tallestUnits would not fit the free height.
    void beginLayout(float tallestUnits);
    // Centres a panel of that many units in the free part of the window.
    void setPanel(float widthUnits, float heightUnits);
    // A highlighted band behind one row, in window points; none when empty.
    void setBand(const std::optional<engine::Rect>& band) { mBand = band; }
    // A label in the game's font at size units; shrunk to fit maxWidth points when given.
    engine::Label* addLabel(const std::string& text, float sizeUnits, const engine::Point& position,
                            const engine::Point& anchor, const engine::ColorRGB& color, float maxWidth = 0.0f);
    // The close hint centred on the panel's bottom line, in a height of heightUnits.
    void addCloseHint(float heightUnits, float sizeUnits);
    // Shows what was laid out.
    void present();

    // The height of the window above the banner strip, and where it starts.
    float freeHeight() const { return mFree; }
    float bottom() const { return mBottom; }

private:
    void drawPanel(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld);

    std::string mFontFile;
    std::string mCloseHint;
    float mBannerHeight = 0.0f;
    float mUnit = 1.0f;
    float mBottom = 0.0f;
    float mFree = 0.0f;
    engine::Rect mPanel;
    std::optional<engine::Rect> mBand;
    // Touches that began on the dialog: only their end closes it.
    std::set<int> mPressed;
    // Not retained: owned by this node as its children, in reading order.
    std::vector<engine::Label*> mLines;
};
