#pragma once
// Turns SDL's events into the engine's: the left mouse button and fingers into touches, the
// back keys into one back key, and the many window notifications into one clean
// background / foreground pair, each given only when the state really changes.

#include "engine/backend/Backend.h"

#include <SDL.h>

#include <cstdint>
#include <map>

namespace engine::backend {

class SdlEventTranslator {
public:
    // Surface size in pixels, for finger positions (SDL gives them normalised).
    void setSurfaceSize(int width, int height);
    // Surface pixels per window unit, for mouse positions where a window is measured in points.
    void setMouseScale(float x, float y);
    // True with `out` filled when `in` means something to the engine.
    bool translate(const SDL_Event& in, Event& out);

private:
    bool translateWindow(std::uint8_t windowEvent, Event& out);
    bool translateFinger(const SDL_TouchFingerEvent& finger, std::uint32_t type, Event& out);
    bool goBackground(Event& out);
    bool goForeground(Event& out);

    float mWidth = 0;
    float mHeight = 0;
    float mMouseScaleX = 1;
    float mMouseScaleY = 1;
    bool mMouseHeld = false;
    bool mInBackground = false;
    // X11 sends SHOWN, HIDDEN, SHOWN while a window first maps; that HIDDEN means nothing.
    bool mSpuriousHiddenPending = true;
    // SDL's finger ids are 64-bit and may be 0, which is the mouse's id in the engine: each
    // finger down gets the smallest free id from 1.
    std::map<SDL_FingerID, int> mFingerIds;
};

}  // namespace engine::backend
