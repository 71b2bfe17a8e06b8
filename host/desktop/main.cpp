// The desktop host: reads the command line, opens the window (or an offscreen surface for
// --screenshot), registers the host's methods with the bridge, creates the game's application
// object and drives the director one frame at a time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "HostOptions.h"
#include "HostServices.h"
#include "StopSignals.h"
#include "WindowMemory.h"
#include "WindowSize.h"
#include "app/GameApplication.h"
#include "app/GameHost.h"
#include "common/LocalizedString.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Identity.h"
#include "engine/core/StopRequest.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

namespace {
// A frame longer than this (a stalled window, a debugger) counts as this long, so the game's
// clock never jumps by more than a quarter of a second at once.
constexpr double kLongestFrame = 0.25;

// LeakSanitizer looks at what is still allocated when the process ends, so the sanitizer builds
// let go of everything first; the others leave it to the system.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kTearDownAtExit = true;
#else
constexpr bool kTearDownAtExit = false;
#endif

int runWindow(engine::Director* director, engine::backend::Platform& platform) {
    double last = platform.monotonicSeconds();
    double waited = 0.0;  // how long the last wait for an event was allowed to last
    bool first = true;
    while (!director->isEnded() && !engine::stopRequested()) {
        const double now = platform.monotonicSeconds();
        double elapsed = std::max(0.0, now - last);
        last = now;
        // Time spent waiting on purpose passes in full, before the frame that ends the wait: a
        // touch that woke the loop starts its animations from their first frame.
        if (waited > 0.0) {
            const double idle = std::min(elapsed, waited);
            director->passIdleTime(idle);
            elapsed -= idle;
        }
        director->mainLoop(std::min(elapsed, kLongestFrame));
        if (std::exchange(first, false)) {
            // The first frame is shown: the store's write held back at the start may wait on
            // the disk now. A store that cannot be written has said so itself.
            static_cast<void>(engine::UserDefault::getInstance()->releaseWrites());
        }
        if (director->isEnded()) {
            break;  // not a frame's pause more: a SIGTERM wants the process gone at once
        }
        const double interval = director->getAnimationInterval();
        const double spent = platform.monotonicSeconds() - now;
        const double due = director->secondsUntilNextFrame();
        waited = 0.0;
        if (due > interval) {
            // Nothing moves: sleep until an event or the next timer, whichever comes first.
            waited = due - spent;
            const bool woken = platform.waitForEvent(waited);
            if (!woken && platform.monotonicSeconds() - now < interval) {
                // The platform cannot wait: pace the frames instead.
                std::this_thread::sleep_for(std::chrono::duration<double>(interval));
            }
        } else if (spent < interval) {
            // Something moves: one frame per animation interval.
            std::this_thread::sleep_for(std::chrono::duration<double>(interval - spent));
        }
    }
    return 0;
}

// The window's state, kept on the way out even when the program does not get back to main():
// Xlib ends it with exit() when the X server goes away. Kept only when it changed.
struct WindowKeeper {
    const WindowMemory* memory = nullptr;
    engine::backend::Platform* platform = nullptr;
    std::optional<engine::backend::WindowState> remembered;
    // The window a start opens when nothing is kept: while nothing is, it is not written down.
    std::optional<engine::backend::WindowState> firstWindow;
    bool kept = false;

    void keep() {
        if (kept || memory == nullptr || platform == nullptr) {
            return;
        }
        kept = true;
        const engine::backend::WindowState now = platform->windowState();
        if (!remembered || now.width != remembered->width || now.height != remembered->height ||
            now.fullscreen != remembered->fullscreen) {
            static_cast<void>(memory->keep(now, firstWindow));
        }
    }
};
WindowKeeper windowKeeper;

int runScreenshot(engine::Director* director, const HostOptions& options) {
    for (int i = 0; i < options.frames; ++i) {
        director->mainLoop(1.0 / 60.0);
    }
    // A screenshot not written whole fails; the platform's one line has said why.
    if (!director->saveScreenshot(options.screenshotPath)) {
        return 1;
    }
    return 0;
}

int refuse(const std::string& error) {
    std::fprintf(stderr, "card-recall: %s\nTry 'card-recall --help' for the options.\n", error.c_str());
    return 2;
}

std::filesystem::path executableFolder() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
}

// A program still in its build tree reads the source tree's files; an installed one never does.
bool inBuildTree() {
    std::error_code ignored;
    return std::filesystem::equivalent(executableFolder(), CARD_RECALL_BINARY_DIR, ignored);
}

// The installed icon, or the source tree's for a program in its build tree.
std::string findIcon() {
    const std::filesystem::path icon = inBuildTree() ? std::filesystem::path(CARD_RECALL_PACKAGING_DIR) / "icons"
                                                     : executableFolder() / "../share/icons";
    const std::filesystem::path path = icon / "hicolor/256x256/apps/card-recall.png";
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored) ? path.lexically_normal().string() : std::string();
}

// --assets, else beside the program or under its prefix's share folder, else (in the build
// tree) the source tree's. False with a message when none of them holds the game.
bool chooseAssets(const HostOptions& options) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!options.assetsDir.empty()) {
        files->setAssetsRoot(options.assetsDir);
    } else if (std::string missing; !isGameAssetsFolder(files->getAssetsRoot(), missing) && inBuildTree()) {
        files->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    }
    std::string missing;
    if (!isGameAssetsFolder(files->getAssetsRoot(), missing)) {
        std::fprintf(stderr, "card-recall: cannot find the game's files: %s is not its assets folder (%s)\n",
                     files->getAssetsRoot().c_str(), missing.c_str());
        return false;
    }
    return true;
}

struct WindowChoice {
    engine::backend::SurfaceConfig surface;
    std::optional<engine::backend::WindowState> remembered;  // as the player left it, if kept
    ScreenRoom room;
};

// The window: as asked, else as the player left it (shrunk to this screen), else one that fits
// the screen. A screenshot is the same every time, so it never uses what was remembered. False
// with the reason when the banner or the asked size does not fit.
bool chooseWindow(const HostOptions& options, engine::backend::Platform& platform, const WindowMemory& memory,
                  WindowChoice& choice, std::string& error) {
    const bool offscreen = !options.screenshotPath.empty();
    choice.remembered = options.width ? std::nullopt : memory.recall();
    const auto& remembered = choice.remembered;
    ScreenRoom& room = choice.room;
    if (!offscreen) {
        platform.usableDisplaySize(room.usable.width, room.usable.height);
        platform.displaySize(room.whole.width, room.whole.height);
    }
    const WindowSize window = options.width ? WindowSize{*options.width, *options.height}
                              : remembered  ? shrinkToScreen({remembered->width, remembered->height}, room)
                                            : firstWindowSize(room);
    engine::backend::SurfaceConfig& surface = choice.surface;
    surface.offscreen = offscreen;
    surface.resizable = !offscreen;
    surface.windowWidth = window.width;
    surface.windowHeight = window.height;
    surface.fullscreen = !offscreen && (options.fullscreen || (remembered && remembered->fullscreen));
    surface.iconPath = offscreen ? std::string() : findIcon();
    readSurfaceSwitches(surface);
    // The game is laid out once, for the shape it starts in: in full screen, the display's.
    int shownWidth = surface.windowWidth;
    int shownHeight = surface.windowHeight;
    if (surface.fullscreen) {
        platform.displaySize(shownWidth, shownHeight);
    }
    portraitSurfaceFor(shownWidth, shownHeight, surface.pixelWidth, surface.pixelHeight);
    return checkBannerFits(options.bannerHeight, surface.pixelHeight, error) &&
           (!options.width || checkSizeFitsScreen(window, room, error));
}

void keepWindowAtExit(const WindowMemory& memory, engine::backend::Platform& platform, const WindowChoice& window) {
    const WindowSize first = firstWindowSize(window.room);
    windowKeeper = {&memory, &platform, window.remembered,
                    engine::backend::WindowState{first.width, first.height, false}, false};
    std::atexit([] { windowKeeper.keep(); });
}

// The desktop's host methods: the banner it was started with, the leaderboard in the player's
// folder, the page of further games.
std::unique_ptr<HostServices> desktopServices(const HostOptions& options, engine::backend::Platform& platform) {
    HostServiceSettings settings;
    settings.bannerHeight = options.bannerHeight;
    settings.moreGamesUrl = options.moreGamesUrl;
    useGameTexts(settings, localizedString);
    settings.closeHint = localizedString("close.click");
    return std::make_unique<HostServices>(platform, settings, HostServices::defaultLeaderboardPath(platform));
}
}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        return refuse(error);
    }
    if (options.help) {
        std::fputs(hostUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(hostVersion().c_str(), stdout);
        return 0;
    }

    // The game names itself to the engine first: the window's title and the per-user folder
    // come from it. The platform outlives the game that runs on it (GameHost owns the order).
    std::unique_ptr<engine::backend::Platform> platform;
    GameHost game;
    platform = engine::backend::createSdlPlatform();
    const bool offscreen = !options.screenshotPath.empty();
    if (!chooseAssets(options)) {
        return 1;
    }
    // Before the first text is looked up: the table loads once, in the language chosen here.
    std::string languageNote;
    setLanguage(hostLanguage(
        options, [](const char* name) { return std::getenv(name); }, languageNote));
    if (!languageNote.empty()) {
        std::fprintf(stderr, "card-recall: %s\n", languageNote.c_str());
    }
    // The first screen's background decodes on another thread while the window opens.
    for (const std::string& picture : GameApplication::firstScreenPictures()) {
        platform->prefetchPicture(engine::FileUtils::getInstance()->fullPathForFilename(picture));
    }
    const engine::Identity& who = engine::identity();
    const WindowMemory memory(offscreen ? std::string() : platform->userDataFolder(who.organisation, who.application));
    WindowChoice window;
    if (!chooseWindow(options, *platform, memory, window, error)) {
        return refuse(error);
    }
    if (!game.open(*platform, {std::string(), window.surface})) {
        return 1;
    }
    if (!offscreen) {
        installStopSignals();
        keepWindowAtExit(memory, *platform, window);
    }
    game.addServices(desktopServices(options, *platform));
    if (!offscreen) {
        // Released after the first frame (runWindow), or by the game's finish on the way out.
        engine::UserDefault::getInstance()->holdWrites();
    }
    game.launch();

    // The window's loop ends when the game ends the director (the main menu's back key) or the
    // window is closed; minimising and restoring reach the game as background and foreground.
    engine::Director* director = game.director();
    const int status = offscreen ? runScreenshot(director, options) : runWindow(director, *platform);
    windowKeeper.keep();
    game.finish();
    if (!kTearDownAtExit) {
        // What the player keeps is written. The rest is memory and handles the system takes
        // back at once, while letting go of them (the audio device and its thread, the window,
        // the destructors of some seventy libraries) took several times as long as all the rest
        // of the exit.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    // The game goes down before its platform (GameHost).
    return status;
}
