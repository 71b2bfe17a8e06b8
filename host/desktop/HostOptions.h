#pragma once
// The desktop program's command line: what each option means, how it is checked, and the
// --help text. Anything wrong is refused with a message saying what, before a window opens.

#include <functional>
#include <optional>
#include <string>

#include "engine/backend/Backend.h"

struct HostOptions {
    // --size: the window, in pixels. Unset: the window as the player left it, else 480 x 800
    // (smaller on a small screen: WindowSize.h).
    std::optional<int> width;
    std::optional<int> height;
    bool fullscreen = false;
    float bannerHeight = 0.0f;
    std::string assetsDir;
    std::string screenshotPath;
    int frames = 1;
    std::string moreGamesUrl;
    // --lang: the language asked for, as given; empty: the environment's (hostLanguage).
    std::string language;
    bool help = false;
    bool version = false;
};

// The window's size when the command line names none and none is remembered.
constexpr int kDefaultWindowWidth = 480;
constexpr int kDefaultWindowHeight = 800;

// False with a one-line message for anything it does not understand or accept: an unknown
// option, a missing or malformed value, --frames without --screenshot, an --assets folder that
// holds no game, a --screenshot whose folder does not exist. Options are half-filled then.
// "--name=value" is the same as "--name value".
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// True when dir looks like the game's assets folder (its strings file, font and levels).
bool isGameAssetsFolder(const std::string& dir, std::string& missing);

// The portrait surface the game is laid out for in a window of that size: the window itself
// when it is taller than wide, else the tallest 3:5 portrait that fits its height.
void portraitSurfaceFor(int windowWidth, int windowHeight, int& surfaceWidth, int& surfaceHeight);

// False with a message when the banner is taller than half the surface the game draws on.
bool checkBannerFits(float bannerHeight, int surfaceHeight, std::string& error);

// What developers and measuring scripts ask of the surface through the environment:
// CARD_RECALL_SOFTWARE_FAST_PATHS=0 draws through SDL's own paths only (scripts/compare-samples);
// CARD_RECALL_STARTUP_CLOCK, the launcher's CLOCK_REALTIME in nanoseconds just before it starts
// the game, logs when the first frame is shown, and CARD_RECALL_LOG_FRAMES=1 every frame
// (scripts/measure-desktop).
void readSurfaceSwitches(engine::backend::SurfaceConfig& surface);

// The language the game shows: --lang's when given, else the one the environment asks for
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as gettext reads them; lookup is std::getenv's shape).
// Always an entry of kLanguages: a --lang naming none of them gives English, and note then says
// so in one line; note is left empty otherwise.
const char* hostLanguage(const HostOptions& options, const std::function<const char*(const char*)>& lookup,
                         std::string& note);

std::string hostUsage();
std::string hostVersion();
