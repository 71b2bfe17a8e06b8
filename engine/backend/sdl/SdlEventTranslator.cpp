/*
 * Turns SDL events into the engine's events, at most one for each, with translate() returning true
 * when `out` is to be delivered. Mouse and finger positions go through toSurface(), which maps
 * window coordinates to the surface using the two sizes set here. Between calls it remembers
 * whether the mouse is held, which fingers are down and whether the app is in the background, so
 * that beginnings and ends pair up. Events must therefore come in SDL's order, and size changes
 * must be passed in too, although they yield no event.
 */
#include "engine/backend/sdl/SdlEventTranslator.h"

#include <algorithm>

namespace engine::backend {

void SdlEventTranslator::setSurfaceSize(int width, int height) {
    mWidth = static_cast<float>(width);
    mHeight = static_cast<float>(height);
}

void SdlEventTranslator::setWindowSize(int width, int height) {
    // A negative size becomes 0, which toSurface() treats as no window size known: positions are
    // then taken as surface coordinates already.
    mWindowWidth = std::max(width, 0);
    mWindowHeight = std::max(height, 0);
}

// With `clamp` a point outside the surface is moved to its nearest edge and the result is true;
// without it such a point gives false and leaves `out` alone. Beginnings of a touch are not
// clamped; moves and ends are, so a touch once begun is not lost outside.
bool SdlEventTranslator::toSurface(float windowX, float windowY, bool clamp, Event& out) const {
    const int surfaceW = static_cast<int>(mWidth);
    const int surfaceH = static_cast<int>(mHeight);
    const PixelRect fit = mWindowWidth > 0 && mWindowHeight > 0
                              ? fitSurface(mWindowWidth, mWindowHeight, surfaceW, surfaceH)
                              : PixelRect{0.0f, 0.0f, mWidth, mHeight};
    // A fit without area would mean dividing by zero below, so the position passes unchanged.
    if (fit.w <= 0.0f || fit.h <= 0.0f) {
        out.x = windowX;
        out.y = windowY;
        return true;
    }
    // With a fit starting at x 100 and 800 wide, and a surface 400 wide, window x 500 gives (500 -
    // 100) * 400 / 800 = 200.
    float x = (windowX - fit.x) * mWidth / fit.w;
    float y = (windowY - fit.y) * mHeight / fit.h;
    const bool inside = x >= 0.0f && y >= 0.0f && x <= mWidth && y <= mHeight;
    if (!inside && !clamp) {
        return false;
    }
    x = std::clamp(x, 0.0f, mWidth);
    y = std::clamp(y, 0.0f, mHeight);
    out.x = x;
    out.y = y;
    return true;
}

bool SdlEventTranslator::translate(const SDL_Event& in, Event& out) {
    out = Event{};
    switch (in.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& button = in.button;
            // SDL also makes mouse events out of touches; the finger events report those, so
            // taking both would count each touch twice.
            if (button.button != SDL_BUTTON_LEFT || button.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            const bool down = in.type == SDL_MOUSEBUTTONDOWN;
            // An up without its down (the press began outside the window or on a bar) or a
            // second down is not a touch of ours.
            if (down == mMouseHeld ||
                !toSurface(static_cast<float>(button.x), static_cast<float>(button.y), !down, out)) {
                return false;
            }
            // The state changes only once the position is accepted. A press on a bar leaves it
            // false, and the moves and release that follow are ignored too.
            mMouseHeld = down;
            out.type = down ? Event::Type::TouchBegan : Event::Type::TouchEnded;
            return true;
        }
        case SDL_MOUSEMOTION:
            if (!mMouseHeld || in.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            out.type = Event::Type::TouchMoved;
            return toSurface(static_cast<float>(in.motion.x), static_cast<float>(in.motion.y), true, out);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return translateFinger(in.tfinger, in.type, out);
        case SDL_KEYDOWN: {
            const SDL_Keycode key = in.key.keysym.sym;
            const bool repeat = in.key.repeat != 0;
            out.type = Event::Type::KeyPressed;
            switch (key) {
                // A held arrow keeps moving; every other key counts once per press.
                case SDLK_UP:
                    out.key = Key::Up;
                    return true;
                case SDLK_DOWN:
                    out.key = Key::Down;
                    return true;
                case SDLK_LEFT:
                    out.key = Key::Left;
                    return true;
                case SDLK_RIGHT:
                    out.key = Key::Right;
                    return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_SPACE:
                    out.key = Key::Activate;
                    return !repeat;
                case SDLK_ESCAPE:
                    out.type = Event::Type::EscapeKey;
                    return !repeat;
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    out.type = Event::Type::BackKey;
                    return !repeat;
                default:
                    return false;
            }
        }
        case SDL_WINDOWEVENT:
            return translateWindow(in.window, out);
        case SDL_APP_WILLENTERBACKGROUND:
            return goBackground(out);
        case SDL_APP_DIDENTERFOREGROUND:
            return goForeground(out);
        case SDL_QUIT:
            out.type = Event::Type::Quit;
            return true;
        default:
            return false;
    }
}

bool SdlEventTranslator::translateWindow(const SDL_WindowEvent& window, Event& out) {
    switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setWindowSize(window.data1, window.data2);
            return false;
        case SDL_WINDOWEVENT_HIDDEN:
            // While the flag is set, one HIDDEN is swallowed and clears it; the next one counts.
            if (mSpuriousHiddenPending) {
                mSpuriousHiddenPending = false;
                return false;
            }
            return goBackground(out);
        case SDL_WINDOWEVENT_MINIMIZED:
            mSpuriousHiddenPending = false;
            return goBackground(out);
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            // SHOWN or RESTORED without a background before it yields nothing, as goForeground()
            // refuses it.
            return goForeground(out);
        case SDL_WINDOWEVENT_EXPOSED:
            // Drawn on screen: the start-up sequence is over, and a HIDDEN from now on is real.
            mSpuriousHiddenPending = false;
            return false;
        default:
            return false;
    }
}

bool SdlEventTranslator::translateFinger(const SDL_TouchFingerEvent& finger, std::uint32_t type, Event& out) {
    auto known = mFingerIds.find(finger.fingerId);
    // SDL gives finger positions as fractions of the window.
    const float windowW = mWindowWidth > 0 ? static_cast<float>(mWindowWidth) : mWidth;
    // A finger.y of 0.25 in a window 600 high is 150, which toSurface() then maps like a mouse
    // position.
    const float windowH = mWindowHeight > 0 ? static_cast<float>(mWindowHeight) : mHeight;
    if (type == SDL_FINGERDOWN) {
        if (known != mFingerIds.end() || !toSurface(finger.x * windowW, finger.y * windowH, false, out)) {
            return false;
        }
        // Finds the lowest id from 1 up that no finger holds: with 1 and 3 in use it gives 2. Each
        // hit restarts the scan, because the entries need not be in order of id and an earlier one
        // may hold the next number.
        int id = 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (const auto& entry : mFingerIds) {
                if (entry.second == id) {
                    taken = true;
                    ++id;
                    break;
                }
            }
        }
        known = mFingerIds.emplace(finger.fingerId, id).first;
        out.type = Event::Type::TouchBegan;
    } else if (known == mFingerIds.end()) {
        return false;
    } else {
        out.type = type == SDL_FINGERUP ? Event::Type::TouchEnded : Event::Type::TouchMoved;
    }
    out.touchId = known->second;
    // Clamping cannot fail, so the result needs no check.
    toSurface(finger.x * windowW, finger.y * windowH, true, out);
    // The entry goes last, since `known` is read above and erasing ends its use. The id is then
    // free for the next finger.
    if (type == SDL_FINGERUP) {
        mFingerIds.erase(known);
    }
    return true;
}

bool SdlEventTranslator::goBackground(Event& out) {
    // Hiding or minimising can arrive as several SDL events; the first gives EnterBackground and
    // the rest nothing until goForeground() has run.
    if (mInBackground) {
        return false;
    }
    mInBackground = true;
    out.type = Event::Type::EnterBackground;
    return true;
}

bool SdlEventTranslator::goForeground(Event& out) {
    if (!mInBackground) {
        return false;
    }
    mInBackground = false;
    out.type = Event::Type::EnterForeground;
    return true;
}

}  // namespace engine::backend
