/*
 * Turns the command line into HostOptions and settles what follows from it: the portrait surface,
 * the banner limit, the language and the surface switches. parseHostOptions walks the arguments
 * once, left to right, and stops at the first fault with a message in error. Help and version only
 * set flags there; hostUsage and hostVersion supply the texts. The banner check stands apart from
 * parsing because it needs the height of the surface.
 */
#include "HostOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "common/Language.h"

#ifndef CARD_RECALL_VERSION
#define CARD_RECALL_VERSION "unknown"
#endif
#ifndef CARD_RECALL_MORE_GAMES_URL
// Has to stay a string literal: hostUsage joins it to its neighbours by literal concatenation,
// which a variable would break.
#define CARD_RECALL_MORE_GAMES_URL "https://tallowbay.com/games/"
#endif

namespace {

constexpr int kSmallestSide = 64;
// Also the upper bound for --banner-height.
constexpr int kLargestSide = 8192;

// Whole decimal numbers only: "720", "50". Nothing before, nothing after.
bool parseInt(std::string_view text, int low, int high, int& out) {
    int value = 0;
    // from_chars skips no spaces and takes no '+', and a number too big for int comes back as an
    // error. It does accept '-', so negatives are refused by the range instead: "-5" parses and
    // then fails against low. Leading zeros pass, "050" being 50.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    // Written only on success, so a refused value leaves the caller's number as it was.
    out = value;
    return true;
}

// Splits at the first lowercase 'x': "480x800" gives 480 and 800, while "480x800x2" fails because
// "800x2" has characters left over. The width may already be written when the height is refused.
bool parseSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    return x != std::string_view::npos && parseInt(text.substr(0, x), kSmallestSide, kLargestSide, width) &&
           parseInt(text.substr(x + 1), kSmallestSide, kLargestSide, height);
}

// The platform opens web pages only; refusing anything else here says so at once.
bool isWebUrl(std::string_view url) {
    std::string scheme;
    // Without a ':' the whole text becomes the scheme, and the "://" test below then refuses it.
    for (const char c : url.substr(0, url.find(':'))) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if ((scheme != "http" && scheme != "https") || url.substr(scheme.size(), 3) != "://" ||
        url.size() <= scheme.size() + 3) {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Through unsigned char, since where char is signed the bytes from 0x80 up would be
        // negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

std::string quoted(std::string_view text) {
    // Built by appending: g++ 12 at -O3 warns falsely about "'" + std::string (-Wrestrict).
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

}  // namespace

// On failure missing receives a clause that parseHostOptions puts in parentheses in its message;
// on success it is not touched.
bool isGameAssetsFolder(const std::string& dir, std::string& missing) {
    namespace fs = std::filesystem;
    // Passing an error code makes the filesystem calls return false on trouble instead of
    // throwing.
    std::error_code ignored;
    if (!fs::is_directory(dir, ignored)) {
        missing = "it is not a folder";
        return false;
    }
    for (const char* file : {"en.lproj/Localizable.strings", "font/Bayday.ttf", "levels/challenge/level_1.xml"}) {
        if (!fs::is_regular_file(fs::path(dir) / file, ignored)) {
            missing = std::string("it has no ") + file;
            return false;
        }
    }
    return true;
}

// A 1280x720 window gives 432x720 (720 * 0.6), and 480x800 stays as it is. A square window counts
// as wide: 600x600 gives 360x600. Neither side falls below 1, even for a window of size zero.
void portraitSurfaceFor(int windowWidth, int windowHeight, int& surfaceWidth, int& surfaceHeight) {
    surfaceHeight = std::max(windowHeight, 1);
    surfaceWidth = windowWidth < windowHeight ? std::max(windowWidth, 1)
                                              : std::max(static_cast<int>(std::lround(windowHeight * 0.6)), 1);
}

bool checkBannerFits(float bannerHeight, int surfaceHeight, std::string& error) {
    // Exactly half passes: on a height of 800, 400 is accepted and 401 is refused.
    if (bannerHeight * 2.0f > static_cast<float>(surfaceHeight)) {
        error = "--banner-height " + std::to_string(static_cast<int>(bannerHeight)) +
                " is taller than half the game's height (" + std::to_string(surfaceHeight) + " pixels)";
        return false;
    }
    return true;
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    // Set before the loop so that --more-games-url can replace it.
    options.moreGamesUrl = CARD_RECALL_MORE_GAMES_URL;
    // Needed because frames is 1 by default, which looks the same as an explicit "--frames 1".
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::optional<std::string_view> inlineValue;
        // Only long options are split, at the first '=', so a web address given as the value keeps
        // any later '=' of its own.
        if (arg.starts_with("--")) {
            if (const auto equals = arg.find('='); equals != std::string_view::npos) {
                inlineValue = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
            }
        }
        // The option's value: after '=' or the next argument.
        auto value = [&](std::string_view& out) {
            // "--name=" counts as an empty value and does not reach for the next argument; each
            // option then judges the empty text itself.
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 < argc) {
                // Moves the outer loop's index too, so the value is not read again as an option.
                // It is taken as it stands, even when it begins with dashes.
                out = argv[++i];
                return true;
            }
            error = std::string(arg) + " needs a value";
            return false;
        };
        auto flag = [&]() {
            if (inlineValue) {
                error = std::string(arg) + " takes no value";
                return false;
            }
            return true;
        };
        std::string_view text;
        if (arg == "--help" || arg == "-h") {
            if (!flag()) {
                return false;
            }
            // Parsing goes on after --help and --version, so a bad option later on the line still
            // fails.
            options.help = true;
        } else if (arg == "--version") {
            if (!flag()) {
                return false;
            }
            options.version = true;
        } else if (arg == "--fullscreen") {
            if (!flag()) {
                return false;
            }
            options.fullscreen = true;
        } else if (arg == "--size") {
            if (!value(text)) {
                return false;
            }
            // Parsed into locals so that the options get both sides or neither.
            int w = 0;
            int h = 0;
            if (!parseSize(text, w, h)) {
                error = "--size " + quoted(text) + ": wants WIDTHxHEIGHT in pixels, each " +
                        std::to_string(kSmallestSide) + " to " + std::to_string(kLargestSide);
                return false;
            }
            options.width = w;
            options.height = h;
        } else if (arg == "--banner-height") {
            int banner = 0;
            if (!value(text)) {
                return false;
            }
            if (!parseInt(text, 0, kLargestSide, banner)) {
                error = "--banner-height " + quoted(text) + ": wants a whole number of points, 0 or more";
                return false;
            }
            options.bannerHeight = static_cast<float>(banner);
        } else if (arg == "--assets") {
            if (!value(text)) {
                return false;
            }
            std::string missing;
            if (!isGameAssetsFolder(std::string(text), missing)) {
                error = "--assets " + quoted(text) + ": not the game's assets folder (" + missing + ")";
                return false;
            }
            options.assetsDir = text;
        } else if (arg == "--screenshot") {
            if (!value(text)) {
                return false;
            }
            std::error_code ignored;
            // A bare name such as "shot.png" has an empty parent, meaning the current folder, and
            // needs no folder check.
            const std::filesystem::path parent = std::filesystem::path(text).parent_path();
            if (text.empty() || (!parent.empty() && !std::filesystem::is_directory(parent, ignored))) {
                error = "--screenshot " + quoted(text) + ": wants a PNG file in a folder that exists";
                return false;
            }
            options.screenshotPath = text;
        } else if (arg == "--frames") {
            if (!value(text)) {
                return false;
            }
            if (!parseInt(text, 1, 100000, options.frames)) {
                error = "--frames " + quoted(text) + ": wants a whole number from 1 to 100000";
                return false;
            }
            framesGiven = true;
        } else if (arg == "--more-games-url") {
            if (!value(text)) {
                return false;
            }
            if (!isWebUrl(text)) {
                error = "--more-games-url " + quoted(text) + ": wants a web address (http:// or https://)";
                return false;
            }
            options.moreGamesUrl = text;
        } else if (arg == "--lang") {
            if (!value(text)) {
                return false;
            }
            // Not checked here: an unknown language is no error, and hostLanguage falls back to
            // English with a note.
            options.language = text;
        } else {
            error = "unknown option " + quoted(arg);
            return false;
        }
    }
    // Checked after the loop so that the two options may come in either order. An empty
    // --screenshot was refused above, so an empty path here means none was given.
    if (framesGiven && options.screenshotPath.empty()) {
        error = "--frames only goes with --screenshot";
        return false;
    }
    return true;
}

const char* hostLanguage(const HostOptions& options, const std::function<const char*(const char*)>& lookup,
                         std::string& note) {
    // Cleared first, so a note left from an earlier call cannot survive a successful match.
    note.clear();
    if (options.language.empty()) {
        return languageFromEnvironment(lookup);
    }
    if (const char* code = matchLanguage(options.language)) {
        return code;
    }
    // The value is outside text: shown quoted and cut short, never used for anything else.
    std::string shipped;
    // Built from kLanguages, so the message follows the table when a language is added.
    for (const char* code : kLanguages) {
        shipped += shipped.empty() ? code : std::string(", ") + code;
    }
    note = "--lang " + quoted(std::string_view(options.language).substr(0, 40)) +
           ": the game has no texts in that language; it shows English (it has " + shipped + ")";
    return kDefaultLanguage;
}

// The option list, defaults and language codes are typed out by hand, apart from the more-games
// address. A change to the parser or to kLanguages has to be repeated here.
std::string hostUsage() {
    return std::string(
        "Usage: card-recall [OPTION]...\n"
        "A memory card game: memorise the row, then find its cards in the grid.\n"
        "\n"
        "  --size WxH            window size in pixels, at most the screen's (default: as\n"
        "                        last left, else 480x800 or less to fit the screen);\n"
        "                        a wide window shows the portrait game between bars\n"
        "  --fullscreen          start in full screen (F11 switches while playing)\n"
        "  --banner-height N     keep a banner strip N points high free at the bottom;\n"
        "                        at most half the game's height (default 0)\n"
        "  --assets DIR          read the game's files from DIR\n"
        "  --screenshot FILE     draw offscreen, no window, and write the last frame to FILE (PNG)\n"
        "  --frames N            with --screenshot: frames of 1/60 s to run first (default 1)\n"
        "  --more-games-url URL  the page the main menu's more-games entry opens\n"
        "                        (default " CARD_RECALL_MORE_GAMES_URL
        ")\n"
        "  --lang CODE           show the texts in this language: en, de, fr, es, it,\n"
        "                        pt-BR, nl or pl (default: the one LANGUAGE, LC_ALL,\n"
        "                        LC_MESSAGES or LANG asks for, else English)\n"
        "  --version             print the version and exit\n"
        "  -h, --help            print this help and exit\n"
        "\n"
        "Keys: the arrows move a highlight over the cards and entries, Enter or Space taps\n"
        "what it is on, F11 switches full screen. Escape pauses a level and continues it\n"
        "from the pause dialog; over the other dialogs and the menus it goes back, and at\n"
        "the main menu it asks first: a second Escape within two seconds quits. Backspace\n"
        "(the back key) goes back at once: from a level or its dialogs to the main menu,\n"
        "from the main menu out of the game.\n"
        "The window's size and full-screen state and the leaderboard are kept in\n"
        "$XDG_DATA_HOME/tallowbay/card-recall/ (default ~/.local/share/...).\n"
        "Exit status: 0 when all went well, 1 when the game could not start (no display:\n"
        "set DISPLAY, or use --screenshot) or write its screenshot, 2 for a bad option.\n");
}

std::string hostVersion() { return std::string("card-recall ") + CARD_RECALL_VERSION + "\n"; }

void readSurfaceSwitches(engine::backend::SurfaceConfig& surface) {
    const char* const fast = std::getenv("CARD_RECALL_SOFTWARE_FAST_PATHS");
    // Only the exact value "0" turns the fast paths off; unset, empty or other text leaves them
    // on.
    surface.softwareFastPaths = fast == nullptr || std::string_view(fast) != "0";
    if (const char* const started = std::getenv("CARD_RECALL_STARTUP_CLOCK")) {
        const double nanoseconds = std::strtod(started, nullptr);
        // Text that is no number reads as 0, and negative, infinite or NaN values become 0 as
        // well. When the variable is unset the field keeps what it had.
        surface.startedAtNanoseconds = std::isfinite(nanoseconds) && nanoseconds > 0.0 ? nanoseconds : 0.0;
    }
    // Being set is enough, whatever the value.
    surface.logFrames = std::getenv("CARD_RECALL_LOG_FRAMES") != nullptr;
}
