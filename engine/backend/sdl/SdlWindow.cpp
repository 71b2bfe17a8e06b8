#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Log.h"

#include "engine/backend/sdl/SdlRendererChoice.h"
#include "engine/backend/sdl/SdlX11.h"

#include "engine/backend/sdl/SdlPng.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine::backend {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Closing the window unloads the GL driver SDL opened, and LeakSanitizer, which looks at exit,
// can then neither name it nor apply lsan-xvfb.supp to what the driver never freed. So in
// sanitizer builds every module loaded by now stays loaded until exit.
void keepLoadedModulesForLeakReports() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#else
void keepLoadedModulesForLeakReports() {}
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// An environment variable set to value for as long as it lives, then put back as it was.
class EnvironmentFor {
public:
    EnvironmentFor(const char* name, const char* value) : mName(name) {
        const char* const mine = std::getenv(name);
        mHad = mine != nullptr;
        mKept = mHad ? mine : "";
        setenv(name, value, 1);
    }
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;
    ~EnvironmentFor() {
        if (mHad) {
            setenv(mName, mKept.c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }

private:
    const char* mName;
    bool mHad = false;
    std::string mKept;
};

// Whether libdbus has a session bus to find: one named in the environment, or the user's
// bus socket in the runtime folder.
bool sessionBusNamed() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        return true;
    }
    const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return runtime != nullptr && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}
#endif

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t count = ::write(fd, bytes, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

// SDL's video drivers that draw where nobody can see.
bool isInvisibleVideoDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// Whether SDL_VIDEODRIVER (a name, or a list separated by commas) names the driver.
bool videoDriverAskedFor(std::string_view driver) {
    const char* const asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view rest = asked != nullptr ? asked : "";
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) {
            return true;
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

// Starts SDL's subsystems. The game takes no typed text, yet starting the video on X opens an
// input method, which parses the locale's whole table of compose sequences first (about a tenth
// of the start-up), and Debian's shared SDL2 (the tests') asks the session bus for it (the
// program's own SDL2 has no D-Bus: scripts/desktop-deps); with no bus named, libdbus would look
// for dbus-launch in every folder of PATH and start a bus of its own, which outlives the game.
// For that call only the table is an empty file and, with no bus named, the address names none;
// the player's own settings are put back at once, so that a browser opened for a link inherits
// them.
int initSubsystems(Uint32 flags) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if ((flags & SDL_INIT_VIDEO) != 0 && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        const EnvironmentFor noComposeTable("XCOMPOSEFILE", "/dev/null");
        if (!sessionBusNamed()) {
            const EnvironmentFor noBus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
            return SDL_InitSubSystem(flags);
        }
        return SDL_InitSubSystem(flags);
    }
#endif
    return SDL_InitSubSystem(flags);
}

}  // namespace

double sdlMonotonicSeconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

SdlWindow::~SdlWindow() {
    // The renderer must go before the window or surface it draws on.
    mFrame.reset();
    mRenderer.reset();
}

bool SdlWindow::open(const SurfaceConfig& config) {
    if (mRenderer != nullptr) {
        engine::logf("the drawing surface is already open");
        return false;
    }
    if (config.pixelWidth < 1 || config.pixelHeight < 1 || config.pixelWidth > kLargestSurfaceSide ||
        config.pixelHeight > kLargestSurfaceSide || !std::isfinite(config.contentScale) ||
        !(config.contentScale > 0.0f)) {
        engine::logf("cannot open a surface of %d x %d pixels at scale %g", config.pixelWidth, config.pixelHeight,
                     static_cast<double>(config.contentScale));
        return false;
    }
    const int windowWidth = config.windowWidth > 0 ? config.windowWidth : config.pixelWidth;
    const int windowHeight = config.windowHeight > 0 ? config.windowHeight : config.pixelHeight;
    if (windowWidth > kLargestSurfaceSide || windowHeight > kLargestSurfaceSide) {
        engine::logf("cannot open a window of %d x %d pixels", windowWidth, windowHeight);
        return false;
    }
    // A finger must not also arrive as the mouse, or every tap would be a double touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The offscreen surface needs no video driver at all, so screenshots work with no display.
    if (!config.offscreen && !startVideo()) {
        return false;
    }
    const Uint32 wanted = SDL_INIT_EVENTS;
    if (initSubsystems(wanted) != 0) {
        engine::logf("cannot start SDL: %s", SDL_GetError());
        return false;
    }
    mSubsystems.flags |= wanted;

    SdlRendererRef renderer;
    if (config.offscreen) {
        // The whole picture a window of that size would show; the surface is fitted into it.
        SdlSurfacePtr surface(
            SDL_CreateRGBSurfaceWithFormat(0, windowWidth, windowHeight, 32, SDL_PIXELFORMAT_XRGB8888));
        SDL_Renderer* made = surface != nullptr ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr;
        if (made == nullptr) {
            engine::logf("cannot make the offscreen surface: %s", SDL_GetError());
            return false;
        }
        renderer.reset(made, SdlRendererDeleter{});
        mOffscreen = std::move(surface);
    } else {
        SdlWindowPtr window = openWindow(config, windowWidth, windowHeight);
        if (window == nullptr) {
            return false;
        }
        // No vsync: the host paces the frames.
        SDL_Renderer* made = createWindowRenderer(window.get());
        if (made == nullptr) {
            engine::logf("cannot draw in the window: %s", SDL_GetError());
            return false;
        }
        renderer.reset(made, SdlRendererDeleter{});
        mWindow = std::move(window);
    }
    mRenderer = std::move(renderer);
    SDL_RendererInfo info{};
    mSoftware = SDL_GetRendererInfo(mRenderer.get(), &info) == 0 && info.name != nullptr &&
                std::string_view(info.name) == "software";
    mConfig = config;
    mConfig.windowWidth = windowWidth;
    mConfig.windowHeight = windowHeight;
#if defined(__EMSCRIPTEN__)
    // A page's canvas is measured in points and backed by the screen's pixels: the drawable
    // SDL made is the surface, whatever rounding it took.
    int drawableWidth = 0;
    int drawableHeight = 0;
    if (SDL_GetRendererOutputSize(mRenderer.get(), &drawableWidth, &drawableHeight) == 0 && drawableWidth > 0 &&
        drawableHeight > 0) {
        mConfig.pixelWidth = drawableWidth;
        mConfig.pixelHeight = drawableHeight;
        mConfig.contentScale = static_cast<float>(drawableWidth) / static_cast<float>(std::max(windowWidth, 1));
    }
#endif
    mWindowed = {windowWidth, windowHeight, config.fullscreen && mWindow != nullptr};
    mEvents.setSurfaceSize(mConfig.pixelWidth, mConfig.pixelHeight);
    mEvents.setWindowSize(windowWidth, windowHeight);
    if (mWindow == nullptr) {
        // The whole picture a window of that size would show: fitted into it through a frame.
        if (windowWidth != mConfig.pixelWidth || windowHeight != mConfig.pixelHeight) {
            setupRenderTarget();
        }
    } else {
        followWindow();
        if (config.fullscreen && lacksWindowManager(mWindow.get())) {
            // Nobody grants SDL's full screen: back to the window's own size, then cover the
            // screen by hand.
            SDL_SetWindowFullscreen(mWindow.get(), 0);
            SDL_SetWindowSize(mWindow.get(), windowWidth, windowHeight);
            mWindowed.fullscreen = false;
            setFullscreen(true);
        }
    }
    // A page draws straight to its canvas: the browser shows the canvas itself and takes its
    // screenshots, so a frame-sized copy on every frame would buy nothing.
    if (mWindow != nullptr) {
        keepLoadedModulesForLeakReports();
    }
    return true;
}

SdlWindowPtr SdlWindow::openWindow(const SurfaceConfig& config, int width, int height) {
    Uint32 flags = SDL_WINDOW_SHOWN;
#if defined(__EMSCRIPTEN__)
    // The window is the canvas, sized in points; this backs it with the screen's pixels
    // (SDL takes the browser's ratio: only "the screen's" or "one a point" can be asked for).
    if (config.contentScale > 1.0f) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
#endif
    if (config.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
#if !defined(__EMSCRIPTEN__)
    // Centred in what the desktop's panels leave free, where it fits there.
    SDL_Rect usable{};
    if (!config.fullscreen && displayBounds(usable, true) && width <= usable.w && height <= usable.h) {
        x = usable.x + (usable.w - width) / 2;
        y = usable.y + (usable.h - height) / 2;
    }
#endif
    SdlWindowPtr window(SDL_CreateWindow(config.title.c_str(), x, y, width, height, flags));
    if (window == nullptr) {
        engine::logf("cannot open the window: %s", SDL_GetError());
        return nullptr;
    }
    if (config.resizable) {
        // Small enough for any screen, large enough that the game stays usable.
        SDL_SetWindowMinimumSize(window.get(), std::min(width, 240), std::min(height, 320));
    }
    // The icon is decoded after the first frame: it is the panel's, not the player's.
    mIconPending = !config.iconPath.empty();
    return window;
}

void SdlWindow::setWindowIcon() {
    mIconPending = false;
    if (mWindow == nullptr) {
        return;
    }
    std::string error;
    if (SdlSurfacePtr icon = loadPicture(mConfig.iconPath, error)) {
        SDL_SetWindowIcon(mWindow.get(), icon.get());
    } else {
        engine::logf("cannot load the window icon %s: %s", mConfig.iconPath.c_str(), error.c_str());
    }
}

bool SdlWindow::startVideo() {
    if ((mSubsystems.flags & SDL_INIT_VIDEO) != 0) {
        return true;
    }
    if (mVideoRefused) {
        return false;
    }
    mVideoRefused = true;  // said once, whoever asks
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Nothing names a display (a console, ssh, cron): there is none to try. A console's own
    // driver serves whoever names it in SDL_VIDEODRIVER.
    const auto named = [](const char* variable) {
        const char* const value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    if (!named("SDL_VIDEODRIVER") && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        engine::logf("no display: set DISPLAY or use --screenshot");
        return false;
    }
#endif
    if (initSubsystems(SDL_INIT_VIDEO) != 0) {
        engine::logf("no display: set DISPLAY or use --screenshot (%s)", SDL_GetError());
        return false;
    }
    // With no display SDL falls back to drivers that show nothing: a game nobody sees would run
    // on for ever. They serve only those who ask for them by name.
    const char* const driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && isInvisibleVideoDriver(driver) && !videoDriverAskedFor(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        engine::logf("no display: set DISPLAY or use --screenshot");
        return false;
    }
    mVideoRefused = false;
    mSubsystems.flags |= SDL_INIT_VIDEO;
    return true;
}

bool SdlWindow::displaySize(int& width, int& height) {
    if (!startVideo()) {
        return false;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w < 1 || mode.h < 1) {
        return false;
    }
    width = mode.w;
    height = mode.h;
    return true;
}

bool SdlWindow::displayBounds(SDL_Rect& bounds, bool usable) const {
    const int display = mWindow != nullptr ? std::max(SDL_GetWindowDisplayIndex(mWindow.get()), 0) : 0;
    const int result = usable ? SDL_GetDisplayUsableBounds(display, &bounds) : SDL_GetDisplayBounds(display, &bounds);
    return result == 0 && bounds.w > 0 && bounds.h > 0;
}

bool SdlWindow::usableDisplaySize(int& width, int& height) {
    SDL_Rect bounds{};
    if (!startVideo() || !displayBounds(bounds, true)) {
        return false;
    }
    width = bounds.w;
    height = bounds.h;
    return true;
}

void SdlWindow::setFullscreen(bool fullscreen) {
    if (mWindow == nullptr || fullscreen == mWindowed.fullscreen) {
        return;
    }
    SDL_Window* window = mWindow.get();
    if (fullscreen) {
        mMaximizedBeforeFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
        SDL_GetWindowPosition(window, &mWindowedX, &mWindowedY);
        // Full screen is the window manager's to grant. With none, SDL would take the screen's
        // size for granted while the window keeps its own: the window is made to cover the
        // screen instead, without its frame.
        SDL_Rect screen{};
        if (lacksWindowManager(window) && displayBounds(screen, false)) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, screen.x, screen.y);
            SDL_SetWindowSize(window, screen.w, screen.h);
            mFullscreenByHand = true;
        } else if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            engine::logf("cannot change to full screen: %s", SDL_GetError());
            return;
        }
    } else if (mFullscreenByHand) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, mWindowed.width, mWindowed.height);
        SDL_SetWindowPosition(window, mWindowedX, mWindowedY);
        mFullscreenByHand = false;
    } else {
        if (SDL_SetWindowFullscreen(window, 0) != 0) {
            engine::logf("cannot change to a window: %s", SDL_GetError());
            return;
        }
        // SDL keeps believing the screen's size until the window manager says otherwise (and
        // without one it never does): the window is asked for its own size again.
        if (!mMaximizedBeforeFullscreen) {
            SDL_SetWindowSize(window, mWindowed.width, mWindowed.height);
        }
    }
    mWindowed.fullscreen = fullscreen;
    followWindow();
    presentFrame();
    mRedrawPending = true;
}

bool SdlWindow::resizeSurface(int windowWidth, int windowHeight) {
#if defined(__EMSCRIPTEN__)
    if (mWindow == nullptr || windowWidth < 1 || windowHeight < 1 || windowWidth > kLargestSurfaceSide ||
        windowHeight > kLargestSurfaceSide) {
        return false;
    }
    // SDL sizes the canvas in points and backs it with the screen's pixels, as when it opened.
    SDL_SetWindowSize(mWindow.get(), windowWidth, windowHeight);
    int drawableWidth = 0;
    int drawableHeight = 0;
    if (SDL_GetRendererOutputSize(mRenderer.get(), &drawableWidth, &drawableHeight) != 0 || drawableWidth < 1 ||
        drawableHeight < 1) {
        return false;
    }
    mConfig.windowWidth = windowWidth;
    mConfig.windowHeight = windowHeight;
    mConfig.pixelWidth = drawableWidth;
    mConfig.pixelHeight = drawableHeight;
    mConfig.contentScale = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    mWindowed = {windowWidth, windowHeight, false};
    mEvents.setSurfaceSize(drawableWidth, drawableHeight);
    mEvents.setWindowSize(windowWidth, windowHeight);
    return true;
#else
    (void)windowWidth;
    (void)windowHeight;
    return false;
#endif
}

void SdlWindow::followWindow() {
    if (mWindow == nullptr || mRenderer == nullptr) {
        return;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(mWindow.get(), &windowWidth, &windowHeight);
    SDL_GetWindowSizeInPixels(mWindow.get(), &mFollowedWidth, &mFollowedHeight);
    mEvents.setWindowSize(windowWidth, windowHeight);
    rememberWindowedSize(windowWidth, windowHeight);
#if !defined(__EMSCRIPTEN__)
    // Asked while a frame texture is the target, SDL gives the texture's size, not the window's.
    SDL_SetRenderTarget(mRenderer.get(), nullptr);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(mRenderer.get(), &outputWidth, &outputHeight);
    const bool straight = mSoftware && outputWidth == mConfig.pixelWidth && outputHeight == mConfig.pixelHeight;
    if (straight) {
        mFrame.reset();
    } else if (mFrame == nullptr) {
        setupRenderTarget();
    }
    if (mFrame != nullptr) {
        SDL_SetRenderTarget(mRenderer.get(), mFrame.get());
    }
#endif
}

void SdlWindow::rememberWindowedSize(int width, int height) {
    // Only the size the player gave the window: never a full-screen or maximised one, nor one
    // that covers the whole screen (what SDL believes for a moment around full screen).
    const Uint32 flags = SDL_GetWindowFlags(mWindow.get());
    SDL_Rect screen{};
    const bool coversScreen = displayBounds(screen, false) && width >= screen.w && height >= screen.h;
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0 || mFullscreenByHand || mWindowed.fullscreen ||
        coversScreen || width < 1 || height < 1 || (width == mWindowed.width && height == mWindowed.height)) {
        return;
    }
    mWindowedBefore = {mWindowed.width, mWindowed.height};
    mWindowed.width = width;
    mWindowed.height = height;
    mWindowedKeptAt = sdlMonotonicSeconds();
}

void SdlWindow::setupRenderTarget() {
    if (!SDL_RenderTargetSupported(mRenderer.get())) {
        return;
    }
    SdlTexturePtr frame(SDL_CreateTexture(mRenderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          mConfig.pixelWidth, mConfig.pixelHeight),
                        SdlTextureDeleter{mRenderer});
    if (frame == nullptr || SDL_SetRenderTarget(mRenderer.get(), frame.get()) != 0) {
        return;  // draw straight to the window; screenshots then read its back buffer
    }
    SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
    // Scaled to the window's size when shown: smooth, not blocky.
    SDL_SetTextureScaleMode(frame.get(), SDL_ScaleModeLinear);
    mFrame = std::move(frame);
}

SDL_Surface* SdlWindow::shownPicture() {
    if (mRenderer != nullptr) {
        SDL_RenderFlush(mRenderer.get());  // drawing is batched until asked for
    }
    return mOffscreen.get();
}

SDL_Surface* SdlWindow::drawnSurface() const {
    if (mOffscreen != nullptr) {
        return mOffscreen.get();
    }
    // SDL's software renderer draws straight into the window's own surface when no frame
    // texture is set.
    return mWindow != nullptr && mSoftware ? SDL_GetWindowSurface(mWindow.get()) : nullptr;
}

void SdlWindow::beginFrame() {
    if (mWindow == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(mWindow.get(), &width, &height);
    if (width != mFollowedWidth || height != mFollowedHeight) {
        followWindow();
    }
}

void SdlWindow::endFrame() {
    presentFrame();
    reportFrame();
    if (mIconPending) {
        setWindowIcon();
    }
}

void SdlWindow::reportFrame() {
    // For measuring (scripts/measure-desktop): the launcher says when it started us, on
    // CLOCK_REALTIME, and may ask that every frame shown says when, on the same clock.
    if (mWindow == nullptr) {
        return;
    }
    const bool firstOwed = mConfig.startedAtNanoseconds > 0.0 && !mFirstFrameReported;
    if (!firstOwed && !mConfig.logFrames) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nanoseconds = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    if (firstOwed) {
        engine::logf("first frame shown %.1f ms after start", (nanoseconds - mConfig.startedAtNanoseconds) / 1e6);
    }
    mFirstFrameReported = true;
    if (mConfig.logFrames) {
        engine::logf("frame shown at %.0f", nanoseconds);
    }
}

void SdlWindow::presentFrame() {
    if (mRenderer == nullptr) {
        return;
    }
    if (mFrame != nullptr) {
        // The frame, as large as fits, centred between black bars.
        SDL_SetRenderTarget(mRenderer.get(), nullptr);
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(mRenderer.get(), &outputWidth, &outputHeight);
        const PixelRect fit = fitSurface(outputWidth, outputHeight, mConfig.pixelWidth, mConfig.pixelHeight);
        if (mWindow != nullptr) {
            // Pointer positions are mapped through the very fit shown.
            int windowWidth = 0;
            int windowHeight = 0;
            SDL_GetWindowSize(mWindow.get(), &windowWidth, &windowHeight);
            mEvents.setWindowSize(windowWidth, windowHeight);
        }
        const SDL_Rect to{static_cast<int>(fit.x), static_cast<int>(fit.y), static_cast<int>(fit.w),
                          static_cast<int>(fit.h)};
        SDL_SetRenderDrawColor(mRenderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(mRenderer.get());
        SDL_RenderCopy(mRenderer.get(), mFrame.get(), nullptr, &to);
        if (mWindow != nullptr) {
            SDL_RenderPresent(mRenderer.get());
        } else {
            SDL_RenderFlush(mRenderer.get());
        }
        SDL_SetRenderTarget(mRenderer.get(), mFrame.get());
    } else if (mWindow != nullptr) {
        SDL_RenderPresent(mRenderer.get());
    }
}

SdlSurfacePtr SdlWindow::readFrame(const SDL_Rect* area) {
    if (mRenderer == nullptr) {
        return nullptr;
    }
    const int w = area != nullptr ? area->w : mConfig.pixelWidth;
    const int h = area != nullptr ? area->h : mConfig.pixelHeight;
    SdlSurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888));
    if (frame == nullptr ||
        SDL_RenderReadPixels(mRenderer.get(), area, SDL_PIXELFORMAT_XRGB8888, frame->pixels, frame->pitch) != 0) {
        return nullptr;
    }
    return frame;
}

bool SdlWindow::saveScreenshot(const std::string& path) {
    // XRGB8888 has no alpha, so the PNG is opaque whatever blending left in the frame.
    // Offscreen with a window of its own size, the picture is that window, bars and all.
    const bool wholeWindow = mOffscreen != nullptr && mFrame != nullptr;
    SdlSurfacePtr frame = wholeWindow ? nullptr : readFrame();
    SDL_Surface* picture = wholeWindow ? mOffscreen.get() : frame.get();
    const std::optional<std::string> png = picture != nullptr ? encodeOpaquePng(picture) : std::nullopt;
    if (!png) {
        engine::logf("cannot write screenshot %s: %s", path.c_str(),
                     mRenderer == nullptr ? "no surface is open" : SDL_GetError());
        return false;
    }
    // Every write and the close are checked: a full disk fails there, not in the encoder.
    // O_NONBLOCK: a FIFO with no reader is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        engine::logf("cannot write screenshot %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool written = writeAll(fd, png->data(), png->size());
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        engine::logf("cannot write screenshot %s: %s", path.c_str(), std::strerror(written ? errno : writeError));
        if (regular) {
            ::unlink(path.c_str());  // a picture cut short is not left to be taken for the frame
        }
        return false;
    }
    return true;
}

bool SdlWindow::handleEvent(const SDL_Event& in) {
    if (in.type == SDL_KEYDOWN && in.key.keysym.sym == SDLK_F11) {
        if (in.key.repeat == 0) {
            setFullscreen(!mWindowed.fullscreen);
        }
        return true;
    }
    if (in.type == SDL_WINDOWEVENT && in.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (mWindow == nullptr) {
            mEvents.setWindowSize(in.window.data1, in.window.data2);
            return false;
        }
        // The event may be older than the window's size: everything follows the size now. A
        // still game draws no new frame: the last one is shown again at once, fitted, and drawn
        // anew for the window's new surface.
        followWindow();
        if (mFrame != nullptr) {
            presentFrame();
        }
        mRedrawPending = true;
        return true;
    }
    if (in.type == SDL_WINDOWEVENT && in.window.event == SDL_WINDOWEVENT_MAXIMIZED && mWindow != nullptr) {
        // A window manager may resize the window just before it says the window is maximised:
        // a size kept that moment is the maximised one. (When it says so first, the resize that
        // follows is not kept at all.)
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(mWindow.get(), &width, &height);
        constexpr double kSameMove = 0.5;  // seconds between the two, at most
        if (mWindowed.width == width && mWindowed.height == height && mWindowedBefore.first > 0 &&
            sdlMonotonicSeconds() - mWindowedKeptAt < kSameMove) {
            mWindowed.width = mWindowedBefore.first;
            mWindowed.height = mWindowedBefore.second;
        }
    }
    if (in.type == SDL_WINDOWEVENT && in.window.event == SDL_WINDOWEVENT_EXPOSED) {
        presentFrame();
    }
    return false;  // the translator still sees the window's events
}

}  // namespace engine::backend
