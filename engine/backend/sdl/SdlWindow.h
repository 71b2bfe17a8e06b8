#pragma once
// Where the platform's frames are shown: SDL's video, the window with its renderer (or an
// offscreen software surface for tests and screenshots), the frame texture drawn into and fitted
// into the window, full screen, the window's own events, its icon, screenshots and the log lines
// that measure frames.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlEventTranslator.h"
#include "engine/backend/sdl/SdlHandles.h"

#include <cstdint>
#include <string>
#include <utility>

namespace engine::backend {

// The largest side of a surface, a window or a texture the backend makes.
constexpr int kLargestSurfaceSide = 16384;

// SDL's clock, in seconds.
double sdlMonotonicSeconds();

class SdlWindow {
public:
    // The subsystems and the pointer mapping belong to the platform, which outlives this.
    SdlWindow(SdlSubsystems& subsystems, SdlEventTranslator& events) : mSubsystems(subsystems), mEvents(events) {}
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    // The window (or offscreen picture) and its renderer; false, said, when it cannot be had.
    [[nodiscard]] bool open(const SurfaceConfig& config);
    // The surface as opened, with the window's size filled in (and, in a page, the canvas's).
    const SurfaceConfig& config() const { return mConfig; }

    SDL_Renderer* renderer() const { return mRenderer.get(); }
    const SdlRendererRef& rendererRef() const { return mRenderer; }
    // SDL's software renderer draws here: pictures are then kept pre-scaled.
    bool software() const { return mSoftware; }
    // The window, null offscreen.
    SDL_Window* window() const { return mWindow.get(); }
    // The surface SDL draws into when no frame texture is set: the offscreen one, or the
    // window's own on SDL's software renderer; null when it draws elsewhere.
    SDL_Surface* drawnSurface() const;
    // Offscreen: the whole picture shown so far, bars included; null on a window.
    SDL_Surface* shownPicture();

    // At the start of a frame: everything follows a window whose size changed unseen.
    void beginFrame();
    // Shows the finished frame fitted into the window (or the offscreen picture), then does what
    // waits for the first frame (the icon) and says when it was shown, if asked to.
    void endFrame();
    // F11, and the window changes that need the frame shown again. True when used up here.
    bool handleEvent(const SDL_Event& in);
    // Whether a Redraw is owed to the engine (the window changed under a still game); asked once.
    bool takeRedraw() { return std::exchange(mRedrawPending, false); }

    // The frame drawn so far, as an opaque XRGB8888 surface; null without a surface.
    SdlSurfacePtr readFrame(const SDL_Rect* area = nullptr);
    [[nodiscard]] bool saveScreenshot(const std::string& path);

    bool displaySize(int& width, int& height);
    bool usableDisplaySize(int& width, int& height);
    WindowState windowState() const { return mWindowed; }
    void setFullscreen(bool fullscreen);
    bool resizeSurface(int windowWidth, int windowHeight);

private:
    void setupRenderTarget();
    SdlWindowPtr openWindow(const SurfaceConfig& config, int width, int height);
    void setWindowIcon();
    void presentFrame();
    // Log lines for measuring start-up and idle frames, when the surface was opened asking.
    void reportFrame();
    // SDL's video, once; false (said once) with no display to show a window on.
    bool startVideo();
    // The screen the window is on (the first before there is one), whole or without panels.
    bool displayBounds(SDL_Rect& bounds, bool usable) const;
    // Brings everything that depends on the window's size to its size now: the frame texture,
    // kept exactly when the picture cannot be drawn straight into the window (SDL's software
    // renderer in a window of the surface's own size draws there, sparing a second screen-sized
    // buffer), the mapping of pointer positions, and the windowed size to remember.
    void followWindow();
    void rememberWindowedSize(int width, int height);

    SdlSubsystems& mSubsystems;
    SdlEventTranslator& mEvents;
    SurfaceConfig mConfig;
    WindowState mWindowed;
    // Declared before the renderer so that they outlive it.
    SdlWindowPtr mWindow;
    SdlSurfacePtr mOffscreen;
    SdlRendererRef mRenderer;
    // On a window (or an offscreen picture larger than the surface), frames are drawn here and
    // copied, fitted, to the screen, so that a screenshot reads the finished frame rather than a
    // back buffer that presenting has made undefined.
    SdlTexturePtr mFrame;
    bool mSoftware = false;
    bool mFirstFrameReported = false;
    bool mRedrawPending = false;
    bool mVideoRefused = false;
    // The window's size in pixels when everything last followed it.
    int mFollowedWidth = 0;
    int mFollowedHeight = 0;
    // Full screen without a window manager: the window itself covers the screen, unframed.
    bool mFullscreenByHand = false;
    bool mMaximizedBeforeFullscreen = false;
    std::pair<int, int> mWindowedBefore{0, 0};  // the windowed size kept before the last one
    double mWindowedKeptAt = -1.0;              // and when the last one was kept (monotonic)
    int mWindowedX = 0;                         // where the window was before full screen
    int mWindowedY = 0;
    bool mIconPending = false;  // the window's icon waits for the first frame
};

}  // namespace engine::backend
