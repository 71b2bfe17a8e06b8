#pragma once
// The narrow interface between the engine and a platform: a drawing surface, textures, text
// rasterisation, sound, queued input and window events, a clock and the per-user folder.
//
// Everything here is in the platform's own terms: pixel coordinates with the origin at the
// top-left corner of the surface and y growing downwards. The engine converts its points
// (origin bottom-left, y up) before it calls in. backend/sdl/ implements this on SDL2; a web or
// phone backend would be one more folder beside it. Nothing in this header includes SDL.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::backend {

enum class Sampling { Nearest, Linear };

// The largest picture a platform loads: 4096 x 4096 pixels (64 MiB decoded), several times any
// picture of the game. One with more pixels is refused before it is decoded, like a file that
// cannot be read, whatever its file's size: a small file can claim a huge picture.
constexpr int kLargestPictureSide = 4096;
constexpr std::int64_t kLargestPicturePixels = std::int64_t{kLargestPictureSide} * kLargestPictureSide;
enum class BlendMode { Alpha, Additive };
enum class TextAlign { Left, Center, Right };

// A picture held by the platform. Its pixel size is fixed; its sampling can change and is shared
// by everyone drawing with it.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    virtual void setSampling(Sampling sampling) = 0;
    virtual Sampling sampling() const = 0;
    // A platform that decodes a picture only when it is first drawn decodes it now; true once
    // it is ready to draw. A host calls it while the screen is still, so that no moving frame
    // waits for a decoder.
    virtual bool prepare() const { return true; }
};

// A pixel rectangle, top-left origin.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Colour modulation, floats 0 to 1 (white opaque leaves the texture as it is).
struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
};

// One vertex of a drawn triangle: surface pixel position, texture coordinates 0..1, colour.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Tint color;
};

// One copy of a texture into an axis-aligned rectangle with its own tint.
struct TintedRect {
    PixelRect dst;
    Tint tint;
};

// One sound effect, decoded whenever the platform chooses (the SDL backend decodes on first play).
class Sound {
public:
    virtual ~Sound() = default;
};

// Keys for playing without a pointer: the arrows move a highlight, Activate taps what it is on.
enum class Key { Up, Down, Left, Right, Activate };

struct Event {
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        BackKey,          // Backspace, the Android back key
        EscapeKey,        // Escape: the back key, unless a layer takes it as something else
        KeyPressed,       // an arrow (again while held), Enter or Space: see key
        EnterBackground,  // window minimised or hidden
        EnterForeground,  // window restored or shown again
        Redraw,           // what the window showed was lost (it changed size): draw it again
        UrlNotOpened,     // a page asked for with openUrl could not be shown after all
        Quit,
    };
    Type type = Type::Quit;
    int touchId = 0;          // 0 for the mouse; the finger's id for a touch screen
    float x = 0, y = 0;       // surface pixels, top-left origin (touch events only)
    Key key = Key::Activate;  // KeyPressed only
};

struct SurfaceConfig {
    int pixelWidth = 480;  // the surface the engine draws on
    int pixelHeight = 800;
    float contentScale = 1.0f;  // pixels per point
    bool offscreen = false;     // a software surface with no window (tests, screenshots)
    std::string title;          // the window's title; the application names it
    // The window around the surface; 0 for the surface's own size. When it differs, the surface
    // is scaled to fit inside it, centred, with black bars beside it, and pointer positions are
    // mapped back through that fit. Offscreen, the "window" is the picture a screenshot writes.
    int windowWidth = 0;
    int windowHeight = 0;
    bool resizable = false;   // the player may resize the window (the surface keeps its size)
    bool fullscreen = false;  // start in full screen on the desktop's display
    std::string iconPath;     // a PNG shown by the window and the task bar; empty for none
    // The software renderer's own faster ways of drawing, which give SDL's pixels; off, every
    // picture is drawn through SDL's own paths, to compare the two.
    bool softwareFastPaths = true;
    // For measuring start-up: when the program was started, in nanoseconds of CLOCK_REALTIME;
    // the first frame a window shows then logs how long after that it came. 0 for unknown.
    double startedAtNanoseconds = 0.0;
    bool logFrames = false;  // every frame a window shows logs when, on the same clock
};

// The window as the player left it, for the next start.
struct WindowState {
    int width = 0;  // the window's size outside full screen
    int height = 0;
    bool fullscreen = false;
};

// Where a surface of surfaceW x surfaceH goes inside a window of windowW x windowH: as large as
// fits with its proportions, centred, in whole pixels. Empty when either size is empty.
inline PixelRect fitSurface(int windowW, int windowH, int surfaceW, int surfaceH) {
    if (windowW <= 0 || windowH <= 0 || surfaceW <= 0 || surfaceH <= 0) {
        return {};
    }
    const double scale = std::min(static_cast<double>(windowW) / surfaceW, static_cast<double>(windowH) / surfaceH);
    const int w = std::clamp(static_cast<int>(surfaceW * scale + 0.5), 1, windowW);
    const int h = std::clamp(static_cast<int>(surfaceH * scale + 0.5), 1, windowH);
    const int left = (windowW - w) / 2;  // whole pixels
    const int top = (windowH - h) / 2;
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(w), static_cast<float>(h)};
}

class Platform {
public:
    virtual ~Platform() = default;

    // --- surface ---
    // Opens the window or the offscreen surface. False (with one line on stderr) on failure.
    [[nodiscard]] virtual bool openSurface(const SurfaceConfig& config) = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    virtual float contentScale() const = 0;

    // --- textures ---
    // Null when the file cannot be read or decoded. A platform may decode the pixels only when
    // they are first drawn; a picture whose pixels then fail to decode shows the checker of a
    // missing picture, at the size the file gave, and says so once.
    [[nodiscard]] virtual std::unique_ptr<Texture> loadTexture(const std::string& path) = 0;
    // A picture to be loaded soon, such as the first screen's background: the platform may
    // start decoding it now on another thread (even before the surface opens), so that it is
    // ready when it is first drawn. Only a hint: nothing is said when it fails.
    virtual void prefetchPicture(const std::string& path) { static_cast<void>(path); }
    // RGBA bytes, row by row from the top, 4 * width * height of them.
    virtual std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t* rgba) = 0;
    // White text on transparent ground (tint it when drawing); lines split at '\n' and aligned.
    // Null when the font cannot be opened or the text is empty.
    virtual std::unique_ptr<Texture> renderText(const std::string& fontPath, float pixelSize, const std::string& utf8,
                                                TextAlign align) = 0;

    // --- drawing, between beginFrame and endFrame ---
    virtual void beginFrame(const Tint& clearColor) = 0;
    // The fast path for plain sprites: an axis-aligned copy of src into dst, honouring the
    // texture's sampling. flipX / flipY mirror the picture inside dst.
    virtual void drawTexture(const Texture& texture, const PixelRect& src, const PixelRect& dst, const Tint& tint,
                             BlendMode blend, bool flipX = false, bool flipY = false) = 0;
    // Triangles (three indices each); texture may be null for plain colour.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend) = 0;
    virtual void drawLines(const Vertex* points, int count, bool closed, float width) = 0;
    // The whole texture into each of many rectangles (the particles of a burst): by default two
    // triangles per rectangle, one call for all; a backend whose triangles are slow may draw each
    // as a copy instead, as long as it looks the same.
    virtual void drawTextureRects(const Texture& texture, const TintedRect* rects, int count, BlendMode blend);
    virtual void endFrame() = 0;  // presents on a window; nothing more offscreen
    // Writes the last drawn frame as an opaque PNG.
    [[nodiscard]] virtual bool saveScreenshot(const std::string& path) = 0;

    // --- sound ---
    // Records the effect; null when the file does not exist. Decoding may wait for the first play.
    virtual std::unique_ptr<Sound> loadSound(const std::string& path) = 0;
    virtual void playSound(Sound& sound) = 0;  // once; a file that does not decode stays silent
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // False while paused, and false when nothing plays.
    virtual bool isMusicPlaying() const = 0;

    // --- events and services ---
    virtual bool pollEvent(Event& event) = 0;
    // Sleeps until an event may be waiting, or for timeoutSeconds at most (infinity: until an
    // event); true when woken by one. A platform that cannot wait returns false at once, and the
    // host then paces its frames itself.
    virtual bool waitForEvent(double timeoutSeconds) {
        (void)timeoutSeconds;
        return false;
    }
    virtual double monotonicSeconds() const = 0;
    // Writable per-user folder ending in '/', created when missing; empty when none can be had.
    virtual std::string userDataFolder(const std::string& organisation, const std::string& application) = 0;
    // Shows a web page, never waiting for it. False when it cannot even be tried; a failure found
    // later (no browser) comes as an UrlNotOpened event.
    virtual bool openUrl(const std::string& url) = 0;

    // --- the window; a platform without one keeps these defaults ---
    // The desktop's display size in pixels, for a surface that starts in full screen; false
    // when it cannot be known. May be asked before openSurface.
    virtual bool displaySize(int& width, int& height) {
        (void)width;
        (void)height;
        return false;
    }
    // The part of that display a window may cover (without the desktop's panels), in pixels;
    // false when it cannot be known. May be asked before openSurface.
    virtual bool usableDisplaySize(int& width, int& height) {
        (void)width;
        (void)height;
        return false;
    }
    // The window's size outside full screen as the player last gave it: never a full-screen or
    // maximised size.
    virtual WindowState windowState() const { return {pixelWidth(), pixelHeight(), false}; }
    virtual void setFullscreen(bool fullscreen) { (void)fullscreen; }
    // A page's canvas takes a new size in points (the page turned or was resized): the surface
    // is rebuilt with the screen's pixels for it, and pixelWidth, pixelHeight and contentScale
    // say what it got. False, and nothing changed, where a surface cannot follow its window (the
    // desktop keeps its surface and fits it into the window; offscreen has no window).
    [[nodiscard]] virtual bool resizeSurface(int windowWidth, int windowHeight) {
        (void)windowWidth;
        (void)windowHeight;
        return false;
    }
};

inline void Platform::drawTextureRects(const Texture& texture, const TintedRect* rects, int count, BlendMode blend) {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(static_cast<std::size_t>(count > 0 ? count : 0) * 4);
    indices.reserve(static_cast<std::size_t>(count > 0 ? count : 0) * 6);
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = rects[i].dst;
        const Tint& t = rects[i].tint;
        const int first = static_cast<int>(vertices.size());
        // Bottom-left, bottom-right, top-right, top-left; the picture upright.
        vertices.push_back({r.x, r.y + r.h, 0.0f, 1.0f, t});
        vertices.push_back({r.x + r.w, r.y + r.h, 1.0f, 1.0f, t});
        vertices.push_back({r.x + r.w, r.y, 1.0f, 0.0f, t});
        vertices.push_back({r.x, r.y, 0.0f, 0.0f, t});
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(first + corner);
        }
    }
    if (!vertices.empty()) {
        drawTriangles(&texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                      static_cast<int>(indices.size()), blend);
    }
}

}  // namespace engine::backend
