#pragma once
// The base of every overlay dialog: a layer with a background panel centred on the screen, a
// column of text entries built from the entry records in mItems, and optional captions. The
// menu manager shows it over a scene (show switches that scene's input and timers off) and
// hides it again (hide switches them back on). The dialog takes no touches or back key of its
// own: only its menus do.
//
// A subclass fills mItems in its own set-up, when it is still empty, then runs this set-up.
// Every length is in points, from design units through GlobalUtility::applyDimension.

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "menus/MenuLayer.h"

namespace engine {
class Array;
class Label;
class Menu;
class Node;
class Sprite;
}  // namespace engine

class SceneDelegate;

class MenuScene : public MenuLayer, public engine::Layer {
public:
    static constexpr engine::ColorRGB kEntryColor{255, 100, 7};
    static constexpr engine::ColorRGB kEntryPressedColor{255, 200, 7};
    static constexpr engine::ColorRGB kCaptionColor{255, 150, 0};
    static constexpr const char* kBackgroundFile = "menu_background.png";
    // The panel's size in design units, and the width of its frame: the entries take touches
    // over the panel's width inside the frame.
    static constexpr float kPanelWidthUnits = 256.0f;
    static constexpr float kPanelHeightUnits = 192.0f;
    static constexpr float kPanelFrameUnits = 8.0f;

    ~MenuScene() override;

    // Builds the entries menu and the panel. False only if the layer's own set-up fails.
    bool init() override;
    virtual engine::Menu* getMenu() const;
    virtual void setMenu(engine::Menu* menu);
    // The menu manager calls these as it shows and hides the dialog; they switch the recorded
    // scene delegate off and on (nothing without one). Subclasses may extend show.
    virtual void show();
    virtual void hide();

    // Records the scene the dialog is shown over; the menu manager calls it whenever a new
    // scene takes the menus over.
    void updateScene(SceneDelegate* delegate);
    SceneDelegate* getSceneDelegate() const { return mSceneDelegate; }
    // A caption label: the localized text of key in the game's font at size design units, in
    // the caption colour, anchored at its lower-left corner; unplaced and unattached.
    engine::Label* initCaption(const char* key, float size);
    // Places a caption the way every dialog does, centred on the panel with its top mSpacing
    // below the panel's top edge, and adds it to the dialog above the panel (z-order 1).
    void placeCaption(engine::Node* caption);

    // A close button ("close.png", 30 design units) in a menu of its own, centred on the panel's
    // top right corner and added above the panel; it calls selector on this dialog.
    engine::Menu* addCloseButton(engine::SEL_MenuHandler selector);
    // A label for a line of text under the caption, empty until it is given one; null without
    // a font. Lines are drawn in the colour given and kept centred on the panel by setLine.
    engine::Label* addLine(const engine::ColorRGB& color, float y);
    void setLine(engine::Label* line, const char* text);

    engine::Sprite* getBackground() const { return mBackground; }
    float getSpacing() const { return mSpacing; }

protected:
    MenuScene() = default;

    // applyDimension(20): the caption's distance from the panel's top, the shift of the entries
    // down and of the panel up, the step between score lines.
    float mSpacing = 0.0f;
    engine::Sprite* mBackground = nullptr;    // not retained: owned by this layer as its child
    SceneDelegate* mSceneDelegate = nullptr;  // not retained: owned by the running scene
    // The entry records (SceneItem). Retained: a subclass stores an array it has retained once,
    // and the dialog gives that reference up when it goes.
    engine::Array* mItems = nullptr;
    engine::Menu* mMenu = nullptr;  // not retained: owned by this layer as its child
};
