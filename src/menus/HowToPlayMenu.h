#pragma once
// The how-to-play panel (menu 5), shown over the main menu from its "menu.how.to.play" entry:
// "how.to.play" over four short lines on memorising the row, starting, tapping in order and
// the clock and its points, with the chooser's close button on the panel's top right corner.
// The close button, the back key and Escape close it. Under the lines, its one entry switches
// calm motion ("motion.reduce.off" / "motion.reduce.on"): cards fade rather than turn and a
// found card glows rather than bursts; the game's timing stays the same either way.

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
    static constexpr unsigned kMotionEntry = 0;

    // Autoreleased; null when the set-up fails.
    static HowToPlayMenu* create();
    bool init() override;

    // Plays the button sound and closes the panel.
    void close(engine::Ref* sender);
    // Plays the button sound and switches calm motion, and the entry's text with it.
    void toggleMotion(engine::Ref* sender);
    // The text key the motion entry shows for the stored setting.
    static const char* motionKey();

    engine::Menu* getCloseMenu() const { return mCloseMenu; }
    // The lines in the order of kLineKeys; a line without a font is left out.
    const std::vector<engine::Label*>& getLines() const { return mLines; }

protected:
    HowToPlayMenu() = default;

private:
    void showMotion();

    engine::Menu* mCloseMenu = nullptr;  // not retained: a child of the panel
    std::vector<engine::Label*> mLines;  // not retained: children of the panel
};
