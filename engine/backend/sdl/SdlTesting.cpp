/*
 * Lets tests drive the SDL backend and look at what it did. Input and window changes go in as
 * synthetic events on SDL's own queue, so they take effect only once something polls them. Pixel,
 * texture and renderer queries cast the engine's interface to its SDL class and give an empty,
 * zero or false answer when it is another implementation. Sound queries look at the device that is
 * open now, except for the decoding check, which may open one.
 */
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/backend/sdl/SdlTexture.h"

#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlSoundDevice.h"

#include <algorithm>

namespace engine::backend::sdltesting {
namespace {

// SDL copies the event into its queue, so callers can pass a local that dies right after.
void push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

// One pixel of a surface in memory; all zero outside it or without one.
Rgba pixelOf(const SDL_Surface* shown, int x, int y) {
    if (shown == nullptr || x < 0 || y < 0 || x >= shown->w || y >= shown->h) {
        return {};
    }
    // The pitch counts bytes and may include padding after the last pixel, so the row is found in
    // bytes first and only then indexed as 32-bit pixels.
    const auto* row = static_cast<const std::uint8_t*>(shown->pixels) + static_cast<std::ptrdiff_t>(y) * shown->pitch;
    Rgba result;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], shown->format, &result.r, &result.g, &result.b, &result.a);
    return result;
}

}  // namespace

// Only Left maps to the left button; any other value is sent as the right one.
void pushMouseButton(MouseButton button, bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button == MouseButton::Left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

// The relative movement and the held-button state stay zero, so a handler sees the position alone.
void pushMouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void pushFinger(FingerPhase phase, std::int64_t fingerId, float normalisedX, float normalisedY) {
    SDL_Event event{};
    event.type = phase == FingerPhase::Down ? SDL_FINGERDOWN
                 : phase == FingerPhase::Up ? SDL_FINGERUP
                                            : SDL_FINGERMOTION;
    // Every finger shares one touch device, so only fingerId tells them apart.
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = fingerId;
    event.tfinger.x = normalisedX;
    event.tfinger.y = normalisedY;
    event.tfinger.pressure = 1.0f;
    push(event);
}

// Sends the press alone; no key-up follows it.
void pushKeyDown(Key key, bool repeat) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    switch (key) {
        case Key::Escape:
            event.key.keysym.sym = SDLK_ESCAPE;
            break;
        case Key::Backspace:
            event.key.keysym.sym = SDLK_BACKSPACE;
            break;
        case Key::AndroidBack:
            event.key.keysym.sym = SDLK_AC_BACK;
            break;
        case Key::Space:
            event.key.keysym.sym = SDLK_SPACE;
            break;
        case Key::F11:
            event.key.keysym.sym = SDLK_F11;
            break;
        case Key::Up:
            event.key.keysym.sym = SDLK_UP;
            break;
        case Key::Down:
            event.key.keysym.sym = SDLK_DOWN;
            break;
        case Key::Left:
            event.key.keysym.sym = SDLK_LEFT;
            break;
        case Key::Right:
            event.key.keysym.sym = SDLK_RIGHT;
            break;
        case Key::Return:
            event.key.keysym.sym = SDLK_RETURN;
            break;
        case Key::KeypadEnter:
            event.key.keysym.sym = SDLK_KP_ENTER;
            break;
        case Key::A:
            event.key.keysym.sym = SDLK_a;
            break;
    }
    // Looked up from the key just set, so that both fields name the same key to a handler that
    // reads either one.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    push(event);
}

// The window id stays zero: the event names no particular window.
void pushWindowChange(WindowChange change) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    switch (change) {
        case WindowChange::Shown:
            event.window.event = SDL_WINDOWEVENT_SHOWN;
            break;
        case WindowChange::Hidden:
            event.window.event = SDL_WINDOWEVENT_HIDDEN;
            break;
        case WindowChange::Exposed:
            event.window.event = SDL_WINDOWEVENT_EXPOSED;
            break;
        case WindowChange::Minimized:
            event.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case WindowChange::Restored:
            event.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
        case WindowChange::Close:
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            break;
    }
    push(event);
}

// Only announces a size, with the window itself left as it is; resizeWindow() changes the real
// one.
void pushWindowResized(int width, int height) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = width;
    event.window.data2 = height;
    push(event);
}

void pushAppChange(AppChange change) {
    SDL_Event event{};
    // Anything but WillEnterBackground is sent as the return to the foreground.
    event.type = change == AppChange::WillEnterBackground ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    push(event);
}

void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
}

Rgba readPixel(Platform& platform, int x, int y) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    if (sdl == nullptr || x < 0 || y < 0 || x >= sdl->pixelWidth() || y >= sdl->pixelHeight()) {
        return {};
    }
    // Just this one pixel is read back, so it sits at the very start of the returned surface
    // whatever x and y were.
    const SDL_Rect area{x, y, 1, 1};
    SdlSurfacePtr pixel = sdl->readFrame(&area);
    if (pixel == nullptr) {
        return {};
    }
    Rgba result;
    SDL_GetRGBA(*static_cast<const Uint32*>(pixel->pixels), pixel->format, &result.r, &result.g, &result.b, &result.a);
    return result;
}

// The result is row by row from the top of the surface, with pixel x, y at index y * width + x; it
// is empty when no frame can be read.
std::vector<std::uint32_t> readFrame(Platform& platform) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    SdlSurfacePtr frame = sdl != nullptr ? sdl->readFrame() : nullptr;
    if (frame == nullptr) {
        return {};
    }
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(frame->w * frame->h));
    for (int y = 0; y < frame->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        for (int x = 0; x < frame->w; ++x) {
            // Drops the top byte so that frames compare by the lower 24 bits alone: 0xff102030
            // becomes 0x102030.
            pixels.push_back(row[x] & 0xffffff);
        }
    }
    return pixels;
}

void setSoftwareFastPaths(Platform& platform, bool enabled) {
    if (auto* sdl = dynamic_cast<SdlPlatform*>(&platform)) {
        sdl->setSoftwareFastPaths(enabled);
    }
}

std::uint64_t trianglesDrawnInPlace(Platform& platform) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    return sdl != nullptr ? sdl->trianglesDrawnInPlace() : 0;
}

std::size_t scaledCopyCount(const Texture& texture) {
    const auto* sdl = dynamic_cast<const SdlTexture*>(&texture);
    return sdl != nullptr ? sdl->scaledCopyCount() : 0;
}

bool holdsPixels(const Texture& texture) {
    const auto* sdl = dynamic_cast<const SdlTexture*>(&texture);
    return sdl != nullptr && sdl->holdsPixels();
}

void releaseIdlePictures(double seconds) {
    // Passes a moment in the future as the current time, so a test need not wait: 2.5 seconds
    // means now plus 2500 ms.
    SdlTexture::releaseIdlePixels(SDL_GetTicks64() + static_cast<std::uint64_t>(seconds * 1000.0));
}

// Looks at the platform's own shown picture, where readPixel() reads the frame back; without such
// a picture the result is all zero.
Rgba readShownPixel(Platform& platform, int x, int y) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    return pixelOf(sdl != nullptr ? sdl->shownPicture() : nullptr, x, y);
}

bool resizeWindow(Platform& platform, int width, int height) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    SDL_Window* window = sdl != nullptr ? sdl->window() : nullptr;
    if (window == nullptr) {
        return false;
    }
    SDL_SetWindowSize(window, width, height);
    Event ignored;
    // Polling lets the platform handle the size change before this returns. It empties the whole
    // queue, so events pushed earlier are handled and discarded as well: push a test's input after
    // resizing.
    while (platform.pollEvent(ignored)) {
    }
    return true;
}

Rgba readWindowPixel(Platform& platform, int x, int y) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    SDL_Window* window = sdl != nullptr ? sdl->window() : nullptr;
    // The surface belongs to the window and SDL frees it, so it is not wrapped in an owning
    // pointer.
    return pixelOf(window != nullptr ? SDL_GetWindowSurface(window) : nullptr, x, y);
}

// Lists each missing code point once, in order of first appearance. The text must be well-formed
// UTF-8, because the lead byte alone decides the length of a sequence.
std::vector<char32_t> glyphsMissing(const std::string& fontPath, const std::string& utf8) {
    std::vector<char32_t> codePoints;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte, fewer for longer sequences. For the
        // bytes C3 A9 the length is 2 and the mask 0x1F, which leaves 3; the next byte adds 0x29,
        // giving 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        codePoints.push_back(point);
        i += length;
    }
    SdlFontCache fonts;
    SdlFont* font = fonts.font(fontPath, 16);
    if (font == nullptr) {
        // A font that does not load gives one zero entry, so it cannot be mistaken for a font that
        // has every glyph.
        return {0};
    }
    std::vector<char32_t> missing;
    for (const char32_t point : codePoints) {
        const bool known = std::find(missing.begin(), missing.end(), point) != missing.end();
        // Glyph 0 is what a font uses for characters it does not have.
        if (!known && font->glyphIndex(point) == 0) {
            missing.push_back(point);
        }
    }
    return missing;
}

// Also false when there is no audio device. If nobody else holds the device, it opens for this
// call and closes again on return; the decoded effect is a temporary and is freed before that.
bool soundDecodes(const std::string& path) {
    const std::shared_ptr<SoundDevice> device = openSoundDevice();
    return device != nullptr && device->decode(path) != nullptr;
}

// Opens nothing, so a closed device simply counts as zero effects.
int playingEffectCount() {
    const std::shared_ptr<SoundDevice> device = openedSoundDevice();
    return device != nullptr ? device->playingEffects() : 0;
}

// Both must hold: SDL's audio subsystem is running and somebody still holds the device.
bool audioDeviceOpen() { return SDL_WasInit(SDL_INIT_AUDIO) != 0 && openedSoundDevice() != nullptr; }

bool mixerPlaysMusic() {
    const std::shared_ptr<SoundDevice> device = openedSoundDevice();
    // A paused track still counts as started, so the pause has to be ruled out separately.
    return device != nullptr && device->musicStarted() && !device->musicPaused();
}

}  // namespace engine::backend::sdltesting
