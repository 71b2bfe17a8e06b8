#include "HostOptions.h"

#include <charconv>
#include <string_view>

namespace {
// Whole decimal numbers only: "720x1280", "50". Nothing before, nothing after.
bool parseInt(std::string_view text, int low, int high, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool parseSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    return x != std::string_view::npos && parseInt(text.substr(0, x), 64, 8192, width) &&
           parseInt(text.substr(x + 1), 64, 8192, height);
}
}  // namespace

const char* hostUsage() {
    return "usage: card-recall [--size WxH] [--banner-height N] [--assets DIR]\n"
           "                   [--screenshot FILE [--frames N]]\n"
           "  --size WxH          window size in pixels (default 480x800)\n"
           "  --banner-height N   keep a banner strip N points high at the bottom\n"
           "  --assets DIR        read the game's files from DIR\n"
           "  --screenshot FILE   run offscreen for N frames of 1/60 s and write FILE (PNG)\n";
}

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--size" && hasValue) {
            if (!parseSize(argv[++i], options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT in pixels, each 64 to 8192";
                return false;
            }
        } else if (arg == "--banner-height" && hasValue) {
            int banner = 0;
            if (!parseInt(argv[++i], 0, 4096, banner)) {
                error = "--banner-height wants a whole number of points, 0 to 4096";
                return false;
            }
            options.bannerHeight = static_cast<float>(banner);
        } else if (arg == "--assets" && hasValue) {
            options.assetsDir = argv[++i];
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshotPath = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            if (!parseInt(argv[++i], 1, 100000, options.frames)) {
                error = "--frames wants a whole number from 1 to 100000";
                return false;
            }
        } else {
            error = "unknown or incomplete option: " + std::string(arg);
            return false;
        }
    }
    return true;
}
