#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"

#include "engine/backend/sdl/SdlRendererChoice.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/backend/sdl/SdlTriangles.h"
#include "engine/backend/sdl/SdlUserFolder.h"
#include "engine/backend/sdl/SdlX11.h"

#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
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

constexpr int kLargestSurfaceSide = 16384;

SDL_BlendMode toSdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// An opaque picture blended at full alpha gives its own pixels: copying it is the same, faster.
SDL_BlendMode copyBlend(const SdlTexture& texture, const SDL_Color& tint, BlendMode blend, bool fastPaths) {
    return fastPaths && blend == BlendMode::Alpha && tint.a == 255 && texture.isOpaque() ? SDL_BLENDMODE_NONE
                                                                                         : toSdlBlend(blend);
}

bool finite(const PixelRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Only web pages: a URL from a table of the game must never open a local file or hand an
// arbitrary scheme to whatever program claims it.
bool isWebUrl(const std::string& url) {
    std::string scheme;
    for (char c : url.substr(0, url.find(':'))) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if ((scheme != "http" && scheme != "https") || url.compare(scheme.size(), 3, "://") != 0 ||
        url.size() <= scheme.size() + 3) {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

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

// Starts SDL's subsystems. The game takes no typed text, yet starting the video on X opens an
// input method, which parses the locale's whole table of compose sequences first (about a tenth
// of the start-up), and asks the session bus for it; with no bus named, libdbus would look for
// dbus-launch in every folder of PATH and start a bus of its own, which outlives the game. For
// that call only the table is an empty file and, with no bus named, the address names none;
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

// What a picture file's first bytes say, read without decoding it and without waiting on
// anything that is not a regular file (a FIFO in the assets' place would block an fopen).
enum class PictureFile { Png, Other, NotAFile };

PictureFile pictureFile(const std::string& path, int& width, int& height) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return PictureFile::NotAFile;
    }
    struct stat info {};
    unsigned char header[24] = {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool read = regular && ::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    if (!regular) {
        return PictureFile::NotAFile;
    }
    static const unsigned char kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (!read || std::memcmp(header, kStart, sizeof kStart) != 0) {
        return PictureFile::Other;
    }
    const auto bigEndian = [&](int at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    const std::uint32_t w = bigEndian(16);
    const std::uint32_t h = bigEndian(20);
    if (w < 1 || h < 1 || w > static_cast<std::uint32_t>(INT_MAX) || h > static_cast<std::uint32_t>(INT_MAX)) {
        return PictureFile::Other;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return PictureFile::Png;
}

bool withinPictureLimit(int width, int height) {
    return width <= kLargestSurfaceSide && height <= kLargestSurfaceSide &&
           static_cast<std::int64_t>(width) * height <= kLargestPicturePixels;
}

void sayTooLarge(const std::string& path, int width, int height) {
    engine::logf("cannot load picture %s: %d x %d pixels, more than the %d x %d a picture may have", path.c_str(),
                 width, height, kLargestPictureSide, kLargestPictureSide);
}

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

// A PNG encoded into memory, so that every write of it, and the close, can be checked.
std::optional<std::string> encodePng(SDL_Surface* picture) {
    std::string bytes;
    SDL_RWops* out = SDL_AllocRW();
    if (out == nullptr) {
        return std::nullopt;
    }
    out->hidden.unknown.data1 = &bytes;
    out->size = [](SDL_RWops*) -> Sint64 { return -1; };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* context, const void* from, size_t size, size_t count) -> size_t {
        auto* into = static_cast<std::string*>(context->hidden.unknown.data1);
        into->append(static_cast<const char*>(from), size * count);
        return count;
    };
    out->seek = [](SDL_RWops* context, Sint64, int whence) -> Sint64 {
        // Only asked where it stands: nothing is written but at the end.
        return whence == RW_SEEK_CUR
                   ? static_cast<Sint64>(static_cast<std::string*>(context->hidden.unknown.data1)->size())
                   : -1;
    };
    out->close = [](SDL_RWops* context) {
        SDL_FreeRW(context);
        return 0;
    };
    const bool encoded = IMG_SavePNG_RW(picture, out, 1) == 0;
    return encoded ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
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

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

std::unique_ptr<Platform> createSdlPlatform() { return std::make_unique<SdlPlatform>(); }

SdlPlatform::~SdlPlatform() {
    // The renderer must go before the window or surface it draws on.
    mFrame.reset();
    mRenderer.reset();
}

bool SdlPlatform::openSurface(const SurfaceConfig& config) {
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
    // CARD_RECALL_SOFTWARE_FAST_PATHS=0 draws everything through SDL's own paths, to compare
    // pictures with (scripts/compare-samples).
    const char* fast = std::getenv("CARD_RECALL_SOFTWARE_FAST_PATHS");
    mFastPaths = fast == nullptr || std::string_view(fast) != "0";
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
    // Sound waits for the first frame from now on.
    const Uint32 audioOpened = SDL_RegisterEvents(1);
    mAudioOpenedEvent = audioOpened != static_cast<Uint32>(-1) ? audioOpened : 0;
    mAudio.surfaceOpened(mAudioOpenedEvent);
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

SdlWindowPtr SdlPlatform::openWindow(const SurfaceConfig& config, int width, int height) {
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

void SdlPlatform::setWindowIcon() {
    mIconPending = false;
    if (mWindow == nullptr) {
        return;
    }
    if (SdlSurfacePtr icon{IMG_Load(mConfig.iconPath.c_str())}) {
        SDL_SetWindowIcon(mWindow.get(), icon.get());
    } else {
        engine::logf("cannot load the window icon %s: %s", mConfig.iconPath.c_str(), IMG_GetError());
    }
}

bool SdlPlatform::startVideo() {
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

bool SdlPlatform::displaySize(int& width, int& height) {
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

WindowState SdlPlatform::windowState() const { return mWindowed; }

bool SdlPlatform::displayBounds(SDL_Rect& bounds, bool usable) const {
    const int display = mWindow != nullptr ? std::max(SDL_GetWindowDisplayIndex(mWindow.get()), 0) : 0;
    const int result = usable ? SDL_GetDisplayUsableBounds(display, &bounds) : SDL_GetDisplayBounds(display, &bounds);
    return result == 0 && bounds.w > 0 && bounds.h > 0;
}

bool SdlPlatform::usableDisplaySize(int& width, int& height) {
    SDL_Rect bounds{};
    if (!startVideo() || !displayBounds(bounds, true)) {
        return false;
    }
    width = bounds.w;
    height = bounds.h;
    return true;
}

void SdlPlatform::setFullscreen(bool fullscreen) {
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

bool SdlPlatform::resizeSurface(int windowWidth, int windowHeight) {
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

void SdlPlatform::followWindow() {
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

void SdlPlatform::rememberWindowedSize(int width, int height) {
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
    mWindowedKeptAt = monotonicSeconds();
}

void SdlPlatform::setupRenderTarget() {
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

std::unique_ptr<Texture> SdlPlatform::wrapSurface(SDL_Surface* surface, const std::string& what) {
    SdlTexturePtr texture = SdlTexture::textureOf(mRenderer, surface, mSoftware);
    if (texture == nullptr) {
        engine::logf("cannot make a texture of %s: %s", what.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return std::make_unique<SdlTexture>(std::move(texture), mRenderer, Sampling::Linear,
                                        mSoftware && SdlTexture::isOpaque(surface));
}

std::unique_ptr<Texture> SdlPlatform::loadTexture(const std::string& path) {
    if (mRenderer == nullptr) {
        engine::logf("cannot load picture %s: no surface is open", path.c_str());
        return nullptr;
    }
    // A PNG says its size in its first bytes: the rest is decoded when the picture is first
    // drawn. Anything else, or a size no surface could hold, is decoded now.
    int width = 0;
    int height = 0;
    const PictureFile file = pictureFile(path, width, height);
    if (file == PictureFile::NotAFile) {
        engine::logf("cannot load picture %s: it is not a file that can be read", path.c_str());
        return nullptr;
    }
    if (file == PictureFile::Png && !withinPictureLimit(width, height)) {
        sayTooLarge(path, width, height);
        return nullptr;
    }
    if (file == PictureFile::Png) {
        auto decode = [path, fetches = std::weak_ptr<PictureFetches>(mFetches)]() -> SdlSurfacePtr {
            if (const auto started = fetches.lock()) {
                if (SdlSurfacePtr ready = started->take(path)) {
                    return ready;
                }
            }
            SdlSurfacePtr picture(IMG_Load(path.c_str()));
            if (picture == nullptr) {
                engine::logf("cannot load picture %s: %s", path.c_str(), IMG_GetError());
            }
            return picture;
        };
        return std::make_unique<SdlTexture>(width, height, mRenderer, std::move(decode), mSoftware);
    }
    SdlSurfacePtr picture(IMG_Load(path.c_str()));
    if (picture == nullptr) {
        engine::logf("cannot load picture %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    // Only a PNG says its size before it is decoded: any other kind is held to the limit after.
    if (!withinPictureLimit(picture->w, picture->h)) {
        sayTooLarge(path, picture->w, picture->h);
        return nullptr;
    }
    return wrapSurface(picture.get(), "picture " + path);
}

void SdlPlatform::prefetchPicture(const std::string& path) {
#if defined(__EMSCRIPTEN__)
    static_cast<void>(path);  // one thread: decoded when first drawn
#else
    // Only a PNG within the limit is decoded ahead: its header says so before any decoding.
    int width = 0;
    int height = 0;
    if (path.empty() || pictureFile(path, width, height) != PictureFile::Png || !withinPictureLimit(width, height)) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mFetches->mutex);
    if (mFetches->pending.count(path) != 0) {
        return;
    }
    // The decoders start here, not in two threads at once.
    IMG_Init(IMG_INIT_PNG);
    try {
        mFetches->pending.emplace(path, std::async(std::launch::async, [path] {
                                      SdlSurfacePtr picture(IMG_Load(path.c_str()));
                                      // SDL keeps an error message per thread, freed only for threads of its own.
                                      SDL_TLSCleanup();
                                      return picture;
                                  }));
    } catch (const std::system_error&) {
        // No thread to be had: the picture is decoded when first drawn, as any other.
    }
#endif
}

SdlSurfacePtr SdlPlatform::PictureFetches::take(const std::string& path) {
    std::future<SdlSurfacePtr> fetch;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        auto it = pending.find(path);
        if (it == pending.end()) {
            return nullptr;
        }
        fetch = std::move(it->second);
        pending.erase(it);
    }
    return fetch.valid() ? fetch.get() : nullptr;
}

std::unique_ptr<Texture> SdlPlatform::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (mRenderer == nullptr || rgba == nullptr || width < 1 || height < 1 || width > kLargestSurfaceSide ||
        height > kLargestSurfaceSide) {
        return nullptr;
    }
    SdlTexturePtr texture(
        SDL_CreateTexture(mRenderer.get(), SDL_PIXELFORMAT_RGBA32,
                          mSoftware ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height),
        SdlTextureDeleter{mRenderer});
    if (texture == nullptr || SDL_UpdateTexture(texture.get(), nullptr, rgba, width * 4) != 0) {
        engine::logf("cannot make a %d x %d texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return std::make_unique<SdlTexture>(std::move(texture), mRenderer, Sampling::Linear);
}

std::unique_ptr<Texture> SdlPlatform::renderText(const std::string& fontPath, float pixelSize, const std::string& utf8,
                                                 TextAlign align) {
    if (mRenderer == nullptr || utf8.empty()) {
        return nullptr;
    }
    TTF_Font* font = mFonts.font(fontPath, pixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    // The alignment is a property of the cached font, so it is set for every text.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_LEFT);
    // Wrap length 0 breaks lines only at '\n'; the engine places its own line breaks.
    SdlSurfacePtr text(TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}, 0));
    if (text == nullptr) {
        return nullptr;
    }
    return wrapSurface(text.get(), "text");
}

void SdlPlatform::beginFrame(const Tint& clearColor) {
    if (mRenderer == nullptr) {
        return;
    }
    ++mFrameNumber;
    if (mWindow != nullptr) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(mWindow.get(), &width, &height);
        if (width != mFollowedWidth || height != mFollowedHeight) {
            followWindow();
        }
    }
    const SDL_Color c = toSdlColor(clearColor);
    SDL_SetRenderDrawColor(mRenderer.get(), c.r, c.g, c.b, 255);
    SDL_RenderClear(mRenderer.get());
}

void SdlPlatform::drawTexture(const Texture& texture, const PixelRect& src, const PixelRect& dst, const Tint& tint,
                              BlendMode blend, bool flipX, bool flipY) {
    const auto* ours = dynamic_cast<const SdlTexture*>(&texture);
    if (ours == nullptr || !ours->belongsTo(mRenderer.get()) || !finite(src) || !finite(dst)) {
        return;
    }
    const SDL_Rect from{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                        static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
    const SDL_FRect to{dst.x, dst.y, dst.w, dst.h};
    // A scaled copy first: a picture drawn only that way never needs its own pixels decoded.
    if (mSoftware && mFastPaths && !flipX && !flipY && drawScaledCopy(*ours, from, to, tint, blend)) {
        return;
    }
    SDL_Texture* handle = ours->handleFor(mRenderer.get());
    if (handle == nullptr) {
        return;
    }
    const SDL_Color c = toSdlColor(tint);
    SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(handle, c.a);
    SDL_SetTextureBlendMode(handle, copyBlend(*ours, c, blend, mFastPaths));
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(mRenderer.get(), handle, &from, &to, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

bool SdlPlatform::drawScaledCopy(const SdlTexture& texture, const SDL_Rect& from, const SDL_FRect& to, const Tint& tint,
                                 BlendMode blend) {
    // The software renderer places a copy at whole pixels, cutting the fractions off.
    const SDL_Rect at{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w), static_cast<int>(to.h)};
    if (at.w == from.w && at.h == from.h) {
        return false;  // not scaled: a plain blend already
    }
    if (at.w <= 0 || at.h <= 0) {
        return true;  // nothing to draw, as SDL would draw nothing
    }
    SDL_Texture* copy = texture.scaledCopy(mRenderer.get(), from, at.w, at.h, mFrameNumber);
    if (copy == nullptr) {
        return false;
    }
    const SDL_Color c = toSdlColor(tint);
    SDL_SetTextureColorMod(copy, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(copy, c.a);
    SDL_SetTextureBlendMode(copy, copyBlend(texture, c, blend, mFastPaths));
    SDL_RenderCopy(mRenderer.get(), copy, nullptr, &at);
    return true;
}

void SdlPlatform::drawTextureRects(const Texture& texture, const TintedRect* rects, int count, BlendMode blend) {
    const auto* ours = dynamic_cast<const SdlTexture*>(&texture);
    SDL_Texture* handle = ours != nullptr ? ours->handleFor(mRenderer.get()) : nullptr;
    if (handle == nullptr || rects == nullptr || count < 1) {
        return;
    }
    // Triangles on the software renderer cost about 29 ns per pixel through SDL's general path.
    // Additive copies of a copy scaled as the triangles sample it blend the very same pixels, by
    // the same sums, through SDL's plain blits. (Alpha-blended copies take other arithmetic.)
    if (!mSoftware || !mFastPaths || blend != BlendMode::Additive) {
        Platform::drawTextureRects(texture, rects, count, blend);
        return;
    }
    const SDL_Rect whole{0, 0, ours->pixelWidth(), ours->pixelHeight()};
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = rects[i].dst;
        if (!finite(r)) {
            continue;
        }
        // Where SDL puts a triangle's corners: whole pixels, the fraction cut off.
        const int left = static_cast<int>(r.x);
        const int top = static_cast<int>(r.y);
        const SDL_Rect at{left, top, static_cast<int>(r.x + r.w) - left, static_cast<int>(r.y + r.h) - top};
        if (at.w <= 0 || at.h <= 0) {
            continue;  // no area: the triangles draw nothing either
        }
        SDL_Texture* copy =
            ours->scaledCopy(mRenderer.get(), whole, at.w, at.h, mFrameNumber, SdlTexture::Scaling::TriangleNearest);
        if (copy == nullptr) {
            Platform::drawTextureRects(texture, rects + i, 1, blend);
            continue;
        }
        const SDL_Color c = toSdlColor(rects[i].tint);
        SDL_SetTextureColorMod(copy, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(copy, c.a);
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_ADD);
        SDL_RenderCopy(mRenderer.get(), copy, nullptr, &at);
    }
}

void SdlPlatform::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, BlendMode blend) {
    if (mRenderer == nullptr || vertices == nullptr || vertexCount < 3) {
        return;
    }
    SDL_Texture* handle = nullptr;
    if (texture != nullptr) {
        const auto* ours = dynamic_cast<const SdlTexture*>(texture);
        handle = ours != nullptr ? ours->handleFor(mRenderer.get()) : nullptr;
        if (handle == nullptr) {
            return;
        }
    }
    if (indices != nullptr) {
        indexCount -= std::max(indexCount, 0) % 3;
        if (indexCount < 3 ||
            std::any_of(indices, indices + indexCount, [&](int i) { return i < 0 || i >= vertexCount; })) {
            return;
        }
    } else {
        indexCount = 0;
        vertexCount -= vertexCount % 3;
    }
    if (handle != nullptr && mSoftware && mFastPaths &&
        drawTrianglesByHand(*dynamic_cast<const SdlTexture*>(texture), vertices, vertexCount, indices, indexCount,
                            blend)) {
        return;
    }
    mGeometry.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        mGeometry[static_cast<std::size_t>(i)] = {{v.x, v.y}, toSdlColor(v.color), {v.u, v.v}};
    }
    const SDL_BlendMode mode = toSdlBlend(blend);
    SDL_SetRenderDrawBlendMode(mRenderer.get(), mode);
    if (handle != nullptr) {
        // Sprites drawn before may have left their tint on the shared texture.
        SDL_SetTextureColorMod(handle, 255, 255, 255);
        SDL_SetTextureAlphaMod(handle, 255);
        SDL_SetTextureBlendMode(handle, mode);
    }
    SDL_RenderGeometry(mRenderer.get(), handle, mGeometry.data(), vertexCount, indices, indexCount);
}

bool SdlPlatform::drawTrianglesByHand(const SdlTexture& texture, const Vertex* vertices, int vertexCount,
                                      const int* indices, int indexCount, BlendMode blend) {
    // SDL draws nothing at all when a texture coordinate lies outside the picture.
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        if (!(v.u >= 0.0f && v.v >= 0.0f && v.u <= 1.0f && v.v <= 1.0f)) {
            return false;
        }
    }
    // One colour for every corner, and positions SDL can hold in whole pixels.
    const SDL_Color color = toSdlColor(vertices[0].color);
    constexpr float kFarthest = 1.0e6f;
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_Color c = toSdlColor(vertices[i].color);
        if (!sameColor(c, color) || !(std::abs(vertices[i].x) < kFarthest) || !(std::abs(vertices[i].y) < kFarthest)) {
            return false;
        }
    }
    // Where SDL draws now: the target texture, or a surface in memory.
    int targetWidth = 0;
    int targetHeight = 0;
    Uint32 targetFormat = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(mRenderer.get())) {
        SDL_QueryTexture(target, &targetFormat, nullptr, &targetWidth, &targetHeight);
    } else if (const SDL_Surface* drawn = drawnSurface()) {
        targetFormat = drawn->format->format;
        targetWidth = drawn->w;
        targetHeight = drawn->h;
    } else {
        return false;
    }
    if (mTargetFormat == nullptr || mTargetFormat->format != targetFormat) {
        mTargetFormat.reset(SDL_AllocFormat(targetFormat));
    }
    if (mTextureFormat == nullptr || mTextureFormat->format != texture.pixelFormat()) {
        mTextureFormat.reset(SDL_AllocFormat(texture.pixelFormat()));
    }
    if (!trianglesCanDraw(mTargetFormat.get()) || !trianglesCanDraw(mTextureFormat.get())) {
        return false;
    }
    // The corners as SDL keeps them, and the pixels the triangles can touch.
    const int count = indices != nullptr ? indexCount : vertexCount;
    mCorners.resize(static_cast<std::size_t>(count));
    SDL_Rect box{0, 0, 0, 0};
    const int textureWidth = texture.pixelWidth();
    const int textureHeight = texture.pixelHeight();
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[indices != nullptr ? indices[i] : i];
        mCorners[static_cast<std::size_t>(i)] = {static_cast<int>(v.x * 1.0f) * 2, static_cast<int>(v.y * 1.0f) * 2,
                                                 static_cast<int>(v.u * static_cast<float>(textureWidth)),
                                                 static_cast<int>(v.v * static_cast<float>(textureHeight))};
    }
    for (int i = 0; i + 2 < count; i += 3) {
        const TrianglePoint* t = &mCorners[static_cast<std::size_t>(i)];
        // SDL keeps the texel term of its interpolation in an int: stay where it cannot overflow.
        const std::int64_t area = std::abs(static_cast<std::int64_t>(t[1].x - t[0].x) * (t[2].y - t[0].y) -
                                           static_cast<std::int64_t>(t[1].y - t[0].y) * (t[2].x - t[0].x));
        if (area * std::max(textureWidth, textureHeight) >= INT_MAX) {
            return false;
        }
        const SDL_Rect bounds = triangleBounds(t[0], t[1], t[2], targetWidth, targetHeight);
        if (bounds.w > 0 && bounds.h > 0) {
            SDL_UnionRect(&box, &bounds, &box);
            if (box.w == 0) {
                box = bounds;
            }
        }
    }
    if (box.w <= 0 || box.h <= 0) {
        return true;  // nothing of it on the target
    }
    const void* texels = nullptr;
    int texelPitch = 0;
    if (!texture.lockPixels(texels, texelPitch)) {
        return false;
    }
    const TriangleTexture from{static_cast<const Uint32*>(texels), texelPitch / 4, mTextureFormat.get(),
                               texture.isOpaque()};
    const SDL_BlendMode mode = toSdlBlend(blend);
    const auto drawAll = [&](TrianglePixels& into) { blitTriangles(into, from, mCorners.data(), count, color, mode); };
    // A surface in memory is there to draw into straight away, once what SDL was asked to draw
    // before is in it.
    if (SDL_GetRenderTarget(mRenderer.get()) == nullptr) {
        const bool flushed = SDL_RenderFlush(mRenderer.get()) == 0;
        SDL_Surface* surface = drawnSurface();
        const bool drawn = flushed && surface != nullptr && !SDL_MUSTLOCK(surface) && surface->w == targetWidth &&
                           surface->h == targetHeight && surface->format->format == targetFormat;
        if (drawn) {
            TrianglePixels into{static_cast<Uint32*>(surface->pixels),
                                surface->pitch / 4,
                                0,
                                0,
                                targetWidth,
                                targetHeight,
                                targetWidth,
                                targetHeight,
                                mTargetFormat.get()};
            drawAll(into);
            ++mTrianglesDrawnInPlace;
        }
        texture.unlockPixels();
        return drawn;
    }
    // A frame texture cannot be drawn into: those pixels are read, drawn into here and put back.
    mTrianglePixels.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
    if (SDL_RenderReadPixels(mRenderer.get(), &box, targetFormat, mTrianglePixels.data(), box.w * 4) != 0) {
        texture.unlockPixels();
        return false;
    }
    TrianglePixels into{mTrianglePixels.data(), box.w, box.x, box.y, box.w, box.h, targetWidth, targetHeight,
                        mTargetFormat.get()};
    drawAll(into);
    texture.unlockPixels();
    if (mScratch == nullptr || mScratchFormat != targetFormat || mScratchWidth < box.w || mScratchHeight < box.h) {
        mScratchWidth = std::max(mScratchWidth, box.w);
        mScratchHeight = std::max(mScratchHeight, box.h);
        mScratchFormat = targetFormat;
        mScratch = SdlTexturePtr(SDL_CreateTexture(mRenderer.get(), targetFormat, SDL_TEXTUREACCESS_STREAMING,
                                                   mScratchWidth, mScratchHeight),
                                 SdlTextureDeleter{mRenderer});
        if (mScratch == nullptr) {
            return false;
        }
        SDL_SetTextureBlendMode(mScratch.get(), SDL_BLENDMODE_NONE);
    }
    const SDL_Rect part{0, 0, box.w, box.h};
    if (SDL_UpdateTexture(mScratch.get(), &part, mTrianglePixels.data(), box.w * 4) != 0) {
        return false;
    }
    SDL_RenderCopy(mRenderer.get(), mScratch.get(), &part, &box);
    return true;
}

SDL_Surface* SdlPlatform::drawnSurface() const {
    if (mOffscreen != nullptr) {
        return mOffscreen.get();
    }
    // SDL's software renderer draws straight into the window's own surface when no frame
    // texture is set.
    return mWindow != nullptr && mSoftware ? SDL_GetWindowSurface(mWindow.get()) : nullptr;
}

void SdlPlatform::drawLines(const Vertex* points, int count, bool closed, float width) {
    if (mRenderer == nullptr || points == nullptr || count < 2) {
        return;
    }
    if (width > 1.0f) {
        mStroke.build(points, count, closed, width);
        if (!mStroke.indices().empty()) {
            SDL_SetRenderDrawBlendMode(mRenderer.get(), SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(mRenderer.get(), nullptr, mStroke.vertices().data(),
                               static_cast<int>(mStroke.vertices().size()), mStroke.indices().data(),
                               static_cast<int>(mStroke.indices().size()));
        }
        return;
    }
    std::vector<SDL_FPoint> path;
    std::vector<SDL_Color> colors;
    for (int i = 0; i < count; ++i) {
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) {
            path.push_back({points[i].x, points[i].y});
            colors.push_back(toSdlColor(points[i].color));
        }
    }
    if (closed && path.size() > 2) {
        path.push_back(path.front());
        colors.push_back(colors.front());
    }
    if (path.size() < 2) {
        return;
    }
    SDL_SetRenderDrawBlendMode(mRenderer.get(), SDL_BLENDMODE_BLEND);
    const bool oneColor =
        std::all_of(colors.begin(), colors.end(), [&](const SDL_Color& c) { return sameColor(c, colors.front()); });
    if (oneColor) {
        const SDL_Color c = colors.front();
        SDL_SetRenderDrawColor(mRenderer.get(), c.r, c.g, c.b, c.a);
        SDL_RenderDrawLinesF(mRenderer.get(), path.data(), static_cast<int>(path.size()));
        return;
    }
    // Hairlines have one colour per call: each segment takes the colour of its first point.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        SDL_SetRenderDrawColor(mRenderer.get(), colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        SDL_RenderDrawLineF(mRenderer.get(), path[i].x, path[i].y, path[i + 1].x, path[i + 1].y);
    }
}

void SdlPlatform::endFrame() {
    presentFrame();
    reportFrame();
    if (mIconPending) {
        setWindowIcon();
    }
    mAudio.frameShown();
}

void SdlPlatform::reportFrame() {
    // For measuring (scripts/measure-desktop): the launcher puts its clock, in nanoseconds of
    // CLOCK_REALTIME, in CARD_RECALL_STARTUP_CLOCK just before it starts us; with
    // CARD_RECALL_LOG_FRAMES=1 every frame shown says when, on the same clock.
    if (mWindow == nullptr) {
        return;
    }
    static const char* const started = std::getenv("CARD_RECALL_STARTUP_CLOCK");
    static const bool everyFrame = std::getenv("CARD_RECALL_LOG_FRAMES") != nullptr;
    if ((started == nullptr || mFirstFrameReported) && !everyFrame) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nanoseconds = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    if (!mFirstFrameReported && started != nullptr) {
        engine::logf("first frame shown %.1f ms after start", (nanoseconds - std::strtod(started, nullptr)) / 1e6);
    }
    mFirstFrameReported = true;
    if (everyFrame) {
        engine::logf("frame shown at %.0f", nanoseconds);
    }
}

void SdlPlatform::presentFrame() {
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

SdlSurfacePtr SdlPlatform::readFrame(const SDL_Rect* area) {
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

bool SdlPlatform::saveScreenshot(const std::string& path) {
    // XRGB8888 has no alpha, so the PNG is opaque whatever blending left in the frame.
    // Offscreen with a window of its own size, the picture is that window, bars and all.
    const bool wholeWindow = mOffscreen != nullptr && mFrame != nullptr;
    SdlSurfacePtr frame = wholeWindow ? nullptr : readFrame();
    SDL_Surface* picture = wholeWindow ? mOffscreen.get() : frame.get();
    const std::optional<std::string> png = picture != nullptr ? encodePng(picture) : std::nullopt;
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

bool SdlPlatform::pollEvent(Event& event) {
    if ((mSubsystems.flags & SDL_INIT_EVENTS) == 0) {
        return false;
    }
    SDL_Event in;
    for (;;) {
        if (mRedrawPending) {
            mRedrawPending = false;
            event = Event{};
            event.type = Event::Type::Redraw;
            return true;
        }
        if (mUrlOpener.takeFailure(monotonicSeconds())) {
            event = Event{};
            event.type = Event::Type::UrlNotOpened;
            return true;
        }
        if (SDL_PollEvent(&in) == 0) {
            return false;
        }
        if (mAudioOpenedEvent != 0 && in.type == mAudioOpenedEvent) {
            mAudio.finishOpening();
            continue;
        }
        if (handleWindowEvent(in)) {
            continue;
        }
        if (mEvents.translate(in, event)) {
            return true;
        }
    }
}

bool SdlPlatform::handleWindowEvent(const SDL_Event& in) {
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
            monotonicSeconds() - mWindowedKeptAt < kSameMove) {
            mWindowed.width = mWindowedBefore.first;
            mWindowed.height = mWindowedBefore.second;
        }
    }
    if (in.type == SDL_WINDOWEVENT && in.window.event == SDL_WINDOWEVENT_EXPOSED) {
        presentFrame();
    }
    return false;  // the translator still sees the window's events
}

bool SdlPlatform::waitForEvent(double timeoutSeconds) {
    if ((mSubsystems.flags & SDL_INIT_EVENTS) == 0 || !(timeoutSeconds > 0.0)) {
        return false;
    }
    // An opener that may still give up is looked at now and then, so its failure shows at once.
    if (mUrlOpener.watching(monotonicSeconds())) {
        timeoutSeconds = std::min(timeoutSeconds, UrlOpener::kPollSeconds);
    }
    // Whole milliseconds, rounded up: waking a little late lets a due timer fire in that frame;
    // waking early would only make a frame with nothing to do.
    constexpr double kLongestTimedWait = 24.0 * 3600.0;
    if (timeoutSeconds >= kLongestTimedWait) {
        return SDL_WaitEvent(nullptr) == 1;
    }
    const int milliseconds = static_cast<int>(std::ceil(timeoutSeconds * 1000.0));
    return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
}

double SdlPlatform::monotonicSeconds() const {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

std::string SdlPlatform::userDataFolder(const std::string& organisation, const std::string& application) {
    if (!isPlainName(organisation) || !isPlainName(application)) {
        return {};
    }
    return sdlUserFolder(organisation, application, mRefusedFolders);
}

bool SdlPlatform::openUrl(const std::string& url) {
    if (!isWebUrl(url)) {
        engine::logf("refusing to open a link that is not a web address");
        return false;
    }
#if defined(__EMSCRIPTEN__)
    return SDL_OpenURL(url.c_str()) == 0;
#else
    return mUrlOpener.open(url, monotonicSeconds());
#endif
}

}  // namespace engine::backend
