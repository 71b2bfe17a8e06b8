#pragma once
// Turns SDL's events into the engine's: the left mouse button and fingers into touches, the
// back keys into one back key, and the many window notifications into one clean
// background / foreground pair, each given only when the state really changes.
//
// The surface is shown fitted inside the window (bars beside it when their shapes differ), so
// pointer positions are mapped from the window to the surface through the same fit. A press on
// a bar is no touch at all; a touch that began on the surface and strays onto a bar is held at
// the surface's edge.

#include "engine/backend/Backend.h"

#include <SDL.h>

#include <cstdint>
#include <map>

namespace engine::backend {

class SdlEventTranslator {
public:
    // Surface size in pixels, for finger positions (SDL gives them normalised).
    void setSurfaceSize(int width, int height);
    // The window's size, in the units of its mouse positions; the surface's size until set.
    void setWindowSize(int width, int height);
    // True with `out` filled when `in` means something to the engine.
    bool translate(const SDL_Event& in, Event& out);

private:
    bool translateWindow(const SDL_WindowEvent& window, Event& out);
    // From window to surface pixels. False for a point on a bar unless clamp is set.
    bool toSurface(float windowX, float windowY, bool clamp, Event& out) const;
    bool translateFinger(const SDL_TouchFingerEvent& finger, std::uint32_t type, Event& out);
    bool goBackground(Event& out);
    bool goForeground(Event& out);

    float mWidth = 0;
    float mHeight = 0;
    int mWindowWidth = 0;  // 0: the same as the surface
    int mWindowHeight = 0;
    bool mMouseHeld = false;
    bool mInBackground = false;
    // X11 sends SHOWN, HIDDEN, SHOWN while a window first maps; that HIDDEN means nothing.
    bool mSpuriousHiddenPending = true;
    // SDL's finger ids are 64-bit and may be 0, which is the mouse's id in the engine: each
    // finger down gets the smallest free id from 1.
    std::map<SDL_FingerID, int> mFingerIds;
};

}  // namespace engine::backend
