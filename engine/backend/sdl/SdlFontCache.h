#pragma once
// The TrueType fonts the backend has opened, by file and pixel size. Labels re-render their text
// whenever it changes (a countdown does so every second), so a font is opened once and kept;
// a font file that cannot be opened is reported once and then refused quietly.

#include "engine/backend/sdl/SdlHandles.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace engine::backend {

class SdlFontCache {
public:
    SdlFontCache() = default;
    SdlFontCache(const SdlFontCache&) = delete;
    SdlFontCache& operator=(const SdlFontCache&) = delete;
    ~SdlFontCache();

    // The font at `pixelSize` (rounded to whole pixels), or null.
    TTF_Font* font(const std::string& path, float pixelSize);

private:
    bool mTriedInit = false;
    bool mInitialised = false;
    std::map<std::pair<std::string, int>, SdlFontPtr> mFonts;
    std::set<std::string> mReportedPaths;
};

}  // namespace engine::backend
