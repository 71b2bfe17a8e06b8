#pragma once
// The how-to-play panel (menu 5), shown over the main menu from its "menu.how.to.play" entry:
// "how.to.play" over four short lines on memorising the row, starting, tapping in order and
// the clock and its points, with the chooser's close button on the panel's top right corner.
// The close button, the back key and Escape close it.

#include <vector>

#include "menus/MenuScene.h"

namespace engine {
class Label;
class Menu;
}  // namespace engine

class HowToPlayMenu : public MenuScene {
public:
    // The keys of the lines, top to bottom.
    static constexpr const char* kLineKeys[] = {"how.to.play.memorise", "how.to.play.start", "how.to.play.order",
                                                "how.to.play.clock", "how.to.play.buzz"};
    static constexpr engine::ColorRGB kLineColor{240, 232, 210};

    // Autoreleased; null when the set-up fails.
    static HowToPlayMenu* create();
    bool init() override;

    // Plays the button sound and closes the panel.
    void close(engine::Ref* sender);

    engine::Menu* getCloseMenu() const { return mCloseMenu; }
    // The lines in the order of kLineKeys; a line without a font is left out.
    const std::vector<engine::Label*>& getLines() const { return mLines; }

protected:
    HowToPlayMenu() = default;

private:
    engine::Menu* mCloseMenu = nullptr;  // not retained: a child of the panel
    std::vector<engine::Label*> mLines;  // not retained: children of the panel
};
