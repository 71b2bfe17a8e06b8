#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/core/Log.h"

#include <cmath>
#include <cstdio>

namespace engine::backend {
namespace {
// Larger sizes are a mistake of the caller and would ask FreeType for huge glyph bitmaps.
constexpr int kLargestPixelSize = 1024;
}  // namespace

SdlFontCache::~SdlFontCache() {
    mFonts.clear();
    if (mInitialised) {
        TTF_Quit();
    }
}

TTF_Font* SdlFontCache::font(const std::string& path, float pixelSize) {
    if (!mTriedInit) {
        mTriedInit = true;
        mInitialised = TTF_Init() == 0;
        if (!mInitialised) {
            engine::logf("no text rendering: %s", TTF_GetError());
        }
    }
    if (!mInitialised || !std::isfinite(pixelSize)) {
        return nullptr;
    }
    const int size = static_cast<int>(std::lround(pixelSize));
    if (size < 1 || size > kLargestPixelSize) {
        return nullptr;
    }
    const auto key = std::make_pair(path, size);
    if (auto found = mFonts.find(key); found != mFonts.end()) {
        return found->second.get();
    }
    if (mReportedPaths.contains(path)) {
        return nullptr;
    }
    SdlFontPtr opened(TTF_OpenFont(path.c_str(), size));
    if (opened == nullptr) {
        mReportedPaths.insert(path);
        engine::logf("cannot open font %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_Font* result = opened.get();
    mFonts.emplace(key, std::move(opened));
    return result;
}

}  // namespace engine::backend
