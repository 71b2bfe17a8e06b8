#pragma once
// Turns an array of entry records (SceneItem, MenuItem) into an engine menu, in three ways:
// text entries, picture entries from the frames of a sprite sheet, and picture entries cut from
// sheet frames into tiles. Screens mix it in beside their layer base. Each entry's item is
// tagged with the entry's id and calls the target with the entry's selector; the records are
// read only while the menu is built.
//
// Every form hands back a new autoreleased menu, unattached and at the engine's default place
// (the window centre), or null when the array is null or holds no entry.

#include "engine/core/Types.h"

namespace engine {
class Array;
class Menu;
class Ref;
}  // namespace engine

class MenuLayer {
public:
    // The least height over which an entry takes touches, in design units: 44 points on a
    // 390-point-wide phone, what a fingertip needs.
    static constexpr float kTouchBandUnits = 44.0f * 320.0f / 390.0f;

    // Makes every entry of an aligned column take touches over a band widthUnits wide (design
    // units) and at least kTouchBandUnits tall, meeting its neighbours' bands halfway, so that
    // the whole column takes touches with no gap. The texts stay as they are.
    static void fitTouchBands(engine::Menu* menu, float widthUnits);
    // Text entries: each entry's button name through the localized strings (a text that is no
    // key shows unchanged) in the game's font at fontSize points, in the normal colour and the
    // pressed colour while pressed.
    static engine::Menu* initMenu(engine::Array* entries, float fontSize, const engine::ColorRGB& normalColor,
                                  const engine::ColorRGB& pressedColor, engine::Ref* target);
    // Picture entries from sheet frames: the frame named by the button name at rest, the one
    // named by the selected name (MenuItem entries only) while pressed; size in design units.
    static engine::Menu* initMenu(const char* sheet, engine::Array* entries, const engine::Size& size,
                                  engine::Ref* target);
    // Picture entries whose looks are tiles of the frame named by the button name, columns x rows,
    // row by row from the left (tile 0 normal, 1 selected, 2 disabled); size in design units.
    static engine::Menu* initMenu(const char* sheet, engine::Array* entries, int columns, int rows,
                                  const engine::Size& size, engine::Ref* target);

protected:
    MenuLayer() = default;
    ~MenuLayer() = default;
};
