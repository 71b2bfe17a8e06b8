#pragma once
// The TrueType fonts the backend draws text in, through FreeType. Labels re-render their text
// whenever it changes (a countdown does so every second), so each font file is read into memory
// once and opened once, each pixel size is a FreeType size of that one face, and each size keeps
// the glyphs it has rendered: a label made of glyphs drawn before costs no hinting. A font file
// that cannot be opened is reported once and then refused quietly.

#include "engine/backend/sdl/OpenTypeLayout.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// FreeType's handles, so that this header does not pull FreeType's in.
using FT_Library = struct FT_LibraryRec_*;
using FT_Face = struct FT_FaceRec_*;
using FT_Size = struct FT_SizeRec_*;

namespace engine::backend {

// One font file at one pixel size: its line metrics and the glyphs rendered at that size.
class SdlFont {
public:
    // A glyph's coverage bitmap (one byte a pixel) and where it sits against the pen.
    struct Glyph {
        int left = 0;  // from the pen to the bitmap's first column
        int top = 0;   // from the baseline up to the bitmap's first row
        int width = 0;
        int rows = 0;
        long advance = 0;  // in 1/64 px, hinted
        std::vector<std::uint8_t> coverage;
    };

    SdlFont(FT_Face face, FT_Size size, const OpenTypeLayout& layout, int pixelSize);
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;
    ~SdlFont();

    int pixelSize() const { return mPixelSize; }
    int ascent() const { return mAscent; }
    // The height of a line, and the distance from one line's top to the next's.
    int lineHeight() const { return mLineHeight; }

    // The glyph for a code point: 0, the font's "missing" glyph, if it has none.
    std::uint16_t glyphIndex(char32_t codePoint) const;
    // The glyph rendered at this size, from the cache after the first time; null if FreeType
    // cannot load it.
    const Glyph* glyph(std::uint16_t index);
    // Kerning in font units, in 1/64 px at this size.
    long scaledX(int fontUnits) const;
    const OpenTypeLayout& layout() const { return mLayout; }

private:
    FT_Face mFace;
    FT_Size mSize;
    const OpenTypeLayout& mLayout;
    int mPixelSize;
    int mAscent = 0;
    int mLineHeight = 0;
    long mXScale = 0;  // FreeType's 16.16 scale from font units to 1/64 px
    std::unordered_map<std::uint16_t, std::unique_ptr<Glyph>> mGlyphs;
};

class SdlFontCache {
public:
    SdlFontCache() = default;
    SdlFontCache(const SdlFontCache&) = delete;
    SdlFontCache& operator=(const SdlFontCache&) = delete;
    ~SdlFontCache();

    // The font at `pixelSize` (rounded to whole pixels), or null.
    SdlFont* font(const std::string& path, float pixelSize);

private:
    // A font file read into memory and opened from there; the face's sizes are its SdlFonts.
    struct FontFile {
        std::vector<std::uint8_t> bytes;
        FT_Face face = nullptr;
        OpenTypeLayout layout;
    };

    FontFile* file(const std::string& path);

    bool mTriedInit = false;
    FT_Library mLibrary = nullptr;
    std::map<std::string, std::unique_ptr<FontFile>> mFiles;
    // Declared after the files: each size is released before its face.
    std::map<std::pair<std::string, int>, std::unique_ptr<SdlFont>> mFonts;
    std::set<std::string> mReportedPaths;
};

}  // namespace engine::backend
