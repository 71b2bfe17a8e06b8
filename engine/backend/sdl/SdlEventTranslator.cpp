#include "engine/backend/sdl/SdlEventTranslator.h"

namespace engine::backend {

void SdlEventTranslator::setSurfaceSize(int width, int height) {
    mWidth = static_cast<float>(width);
    mHeight = static_cast<float>(height);
}

void SdlEventTranslator::setMouseScale(float x, float y) {
    mMouseScaleX = x > 0.0f ? x : 1.0f;
    mMouseScaleY = y > 0.0f ? y : 1.0f;
}

bool SdlEventTranslator::translate(const SDL_Event& in, Event& out) {
    out = Event{};
    switch (in.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& button = in.button;
        if (button.button != SDL_BUTTON_LEFT || button.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        const bool down = in.type == SDL_MOUSEBUTTONDOWN;
        // An up without its down (the press began outside the window) or a second down is
        // not a touch of ours.
        if (down == mMouseHeld) {
            return false;
        }
        mMouseHeld = down;
        out.type = down ? Event::Type::TouchBegan : Event::Type::TouchEnded;
        out.x = static_cast<float>(button.x) * mMouseScaleX;
        out.y = static_cast<float>(button.y) * mMouseScaleY;
        return true;
    }
    case SDL_MOUSEMOTION:
        if (!mMouseHeld || in.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        out.type = Event::Type::TouchMoved;
        out.x = static_cast<float>(in.motion.x) * mMouseScaleX;
        out.y = static_cast<float>(in.motion.y) * mMouseScaleY;
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return translateFinger(in.tfinger, in.type, out);
    case SDL_KEYDOWN: {
        const SDL_Keycode key = in.key.keysym.sym;
        if (in.key.repeat != 0 || (key != SDLK_ESCAPE && key != SDLK_BACKSPACE && key != SDLK_AC_BACK)) {
            return false;
        }
        out.type = Event::Type::BackKey;
        return true;
    }
    case SDL_WINDOWEVENT:
        return translateWindow(in.window.event, out);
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

bool SdlEventTranslator::translateWindow(std::uint8_t windowEvent, Event& out) {
    switch (windowEvent) {
    case SDL_WINDOWEVENT_HIDDEN:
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
    if (type == SDL_FINGERDOWN) {
        if (known != mFingerIds.end()) {
            return false;
        }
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
    out.x = finger.x * mWidth;
    out.y = finger.y * mHeight;
    if (type == SDL_FINGERUP) {
        mFingerIds.erase(known);
    }
    return true;
}

bool SdlEventTranslator::goBackground(Event& out) {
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
