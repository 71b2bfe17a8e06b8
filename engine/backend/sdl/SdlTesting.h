#pragma once
// Hooks for tests of the SDL backend that must not include SDL themselves: synthetic SDL events
// that go through the real translation in pollEvent, a read-back of drawn pixels, and checks on
// sound decoding and mixing.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace engine::backend::sdltesting {

enum class WindowChange { Shown, Hidden, Exposed, Minimized, Restored, Close };
enum class AppChange { WillEnterBackground, DidEnterForeground };
enum class Key { Escape, Backspace, AndroidBack, Space, F11, Up, Down, Left, Right, Return, KeypadEnter, A };
enum class FingerPhase { Down, Motion, Up };
enum class MouseButton { Left, Right };

// Each pushes one event onto SDL's queue (events must be started: open a surface first).
void pushMouseButton(MouseButton button, bool down, int x, int y);
void pushMouseMotion(int x, int y);
void pushFinger(FingerPhase phase, std::int64_t fingerId, float normalisedX, float normalisedY);
void pushKeyDown(Key key, bool repeat = false);
void pushWindowChange(WindowChange change);
// The window now has this size (what SDL sends after the player resized it).
void pushWindowResized(int width, int height);
void pushAppChange(AppChange change);
void pushQuit();

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
// The pixel of the frame drawn so far; all zero when `platform` is not an open SDL platform.
Rgba readPixel(Platform& platform, int x, int y);
// The pixel of the whole picture an offscreen platform shows, bars included (its "window").
Rgba readShownPixel(Platform& platform, int x, int y);

// A window's: asks SDL for that size, as a program or a window manager would, and hands SDL's
// events to the platform (touches among them are dropped). False offscreen.
bool resizeWindow(Platform& platform, int width, int height);
// The pixel a window shows after endFrame, on SDL's software renderer (whose window surface is
// what the display gets); all zero elsewhere.
Rgba readWindowPixel(Platform& platform, int x, int y);

// Every pixel of the frame drawn so far, row by row, as 0xRRGGBB; empty when `platform` is not an
// open SDL platform.
std::vector<std::uint32_t> readFrame(Platform& platform);

// Turns the software renderer's faster ways of drawing (pre-scaled copies, opaque copies,
// particles as copies) off and on, so that a test can show that they draw the same pixels.
void setSoftwareFastPaths(Platform& platform, bool enabled);
// How many scaled copies a texture of the SDL platform keeps now.
std::size_t scaledCopyCount(const Texture& texture);
// How many batches of triangles the platform drew straight into the surface SDL draws on.
std::uint64_t trianglesDrawnInPlace(Platform& platform);
// Whether a picture holds its own pixels now (one drawn only through a scaled copy does not).
bool holdsPixels(const Texture& texture);

// The code points of utf8 that the TrueType font at fontPath has no glyph for (each once, in
// order of first appearance); every code point, or {0} alone, when the font cannot be opened.
std::vector<char32_t> glyphsMissing(const std::string& fontPath, const std::string& utf8);

// True when the file decodes as a sound effect (mp3, ogg, wav) with the audio device available.
bool soundDecodes(const std::string& path);
// Effects sounding right now.
int playingEffectCount();
// Whether the audio device is open, and whether the mixer itself plays music now (not paused).
bool audioDeviceOpen();
bool mixerPlaysMusic();

}  // namespace engine::backend::sdltesting
