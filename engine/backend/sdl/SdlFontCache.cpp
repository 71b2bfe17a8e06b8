/*
 * Opens font files through FreeType and hands out one font object for each file and whole pixel
 * size, which renders a glyph on first request and keeps it. A request looks for a finished font
 * first, then for an opened file, and reads the disk only when both are missing. The sizes of one
 * file share its face, so a font makes its own size active before it loads a glyph. The file's
 * bytes must stay in memory as long as the face, and teardown runs from sizes to faces to the
 * library. Nothing here takes a lock.
 */
#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <cmath>
#include <cstdio>

namespace engine::backend {
namespace {
// Larger sizes are a mistake of the caller and would ask FreeType for huge glyph bitmaps.
constexpr int kLargestPixelSize = 1024;
// A font file is a few hundred KiB; anything past this is not one.
constexpr long kLargestFontFile = 32L << 20;

// 26.6 fixed point, rounded up to whole pixels.
long ceilPixels(long value) { return (value + 63) & -64; }

// A failed seek or tell leaves the size at -1, which the range check refuses together with an
// empty file. A short read also gives false, and the vector may then hold partial data.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size > 0 && size <= kLargestFontFile && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size));
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return read;
}
}  // namespace

// Takes over the size but only borrows the face and the layout, so the file's entry must outlive
// the font. The pixel size must already be set on the FreeType size, since its scales are read
// here.
SdlFont::SdlFont(FT_Face face, FT_Size size, const OpenTypeLayout& layout, int pixelSize)
    : mFace(face), mSize(size), mLayout(layout), mPixelSize(pixelSize), mXScale(size->metrics.x_scale) {
    // The line is as tall as the font's design ascender and descender at this size, rounded up,
    // rather than FreeType's hinted size metrics, which round each of them on its own.
    const long yScale = size->metrics.y_scale;
    // With a y scale of 0.5 (32768 in 16.16), an ascender of 1900 gives 950/64 px, so 15 px. With
    // a descender of -400 the line is 1150/64 px, so 18 px, where rounding the two apart would
    // give 15 + 4 = 19.
    mAscent = static_cast<int>(ceilPixels(FT_MulFix(face->ascender, yScale)) / 64);
    mLineHeight = static_cast<int>(ceilPixels(FT_MulFix(face->ascender - face->descender, yScale)) / 64);
}

// The face must still be open here: closing a face frees the sizes it has left, and this would
// then free the size twice.
SdlFont::~SdlFont() { FT_Done_Size(mSize); }

std::uint16_t SdlFont::glyphIndex(char32_t codePoint) const {
    const FT_UInt index = FT_Get_Char_Index(mFace, codePoint);
    // An index too large for 16 bits becomes the missing glyph instead of being cut down to some
    // other glyph's number.
    return index <= 0xFFFF ? static_cast<std::uint16_t>(index) : 0;
}

long SdlFont::scaledX(int fontUnits) const { return FT_MulFix(fontUnits, mXScale); }

// The pointer stays good for the font's lifetime: entries are not evicted, and a rehash moves only
// the owning pointers, not the glyphs.
const SdlFont::Glyph* SdlFont::glyph(std::uint16_t index) {
    if (auto found = mGlyphs.find(index); found != mGlyphs.end()) {
        return found->second.get();
    }
    std::unique_ptr<Glyph> made;
    // Another font of the same file may have made its size active since the last call, so this one
    // is activated before each load.
    if (FT_Activate_Size(mSize) == 0 && FT_Load_Glyph(mFace, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(mFace->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = mFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        made = std::make_unique<Glyph>();
        made->left = slot->bitmap_left;
        made->top = slot->bitmap_top;
        made->width = static_cast<int>(bitmap.width);
        made->rows = static_cast<int>(bitmap.rows);
        made->advance = slot->advance.x;
        // The face has a single glyph slot that the next load overwrites, so the pixels are copied
        // out. A blank glyph such as a space ends up with no coverage but keeps its advance.
        made->coverage.resize(static_cast<std::size_t>(made->width) * static_cast<std::size_t>(made->rows));
        for (int row = 0; row < made->rows; ++row) {
            // FreeType's rows may be padded, so the source steps by pitch while the copy is packed
            // at exactly the glyph's width.
            const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::copy(from, from + made->width,
                      made->coverage.begin() + static_cast<std::ptrdiff_t>(row) * made->width);
        }
    }
    // A glyph that cannot be loaded is remembered as such, so that it is not tried again.
    const Glyph* result = made.get();
    mGlyphs.emplace(index, std::move(made));
    return result;
}

SdlFontCache::~SdlFontCache() {
    // The fonts are cleared by hand because members are destroyed only after this body, when the
    // faces would already be closed.
    mFonts.clear();
    for (auto& [path, file] : mFiles) {
        if (file->face != nullptr) {
            FT_Done_Face(file->face);
        }
    }
    if (mLibrary != nullptr) {
        FT_Done_FreeType(mLibrary);
    }
}

SdlFontCache::FontFile* SdlFontCache::file(const std::string& path) {
    if (auto found = mFiles.find(path); found != mFiles.end()) {
        return found->second.get();
    }
    auto opened = std::make_unique<FontFile>();
    if (!readFile(path, opened->bytes)) {
        engine::logf("cannot open font %s: cannot read the file", path.c_str());
        return nullptr;
    }
    // FreeType reads from this buffer for as long as the face is open and makes no copy, which is
    // why the bytes and the face live in one entry.
    if (const FT_Error error = FT_New_Memory_Face(mLibrary, opened->bytes.data(),
                                                  static_cast<FT_Long>(opened->bytes.size()), 0, &opened->face);
        error != 0 || !FT_IS_SCALABLE(opened->face)) {
        // No error here means that the face did open but holds only fixed bitmaps, so it has to be
        // closed before the entry is dropped.
        if (error == 0) {
            FT_Done_Face(opened->face);
        }
        engine::logf("cannot open font %s: not a scalable font (FreeType error %d)", path.c_str(), error);
        return nullptr;
    }
    opened->layout = OpenTypeLayout(opened->bytes);
    FontFile* result = opened.get();
    mFiles.emplace(path, std::move(opened));
    return result;
}

SdlFont* SdlFontCache::font(const std::string& path, float pixelSize) {
    // One attempt only: after a failure the library stays null and later calls return null without
    // another log line.
    if (!mTriedInit) {
        mTriedInit = true;
        if (const FT_Error error = FT_Init_FreeType(&mLibrary); error != 0) {
            mLibrary = nullptr;
            engine::logf("no text rendering: FreeType error %d", error);
        }
    }
    if (mLibrary == nullptr || !std::isfinite(pixelSize)) {
        return nullptr;
    }
    // Rounding comes before the lookup, so 23.6 and 24.2 share the font made for 24.
    const int size = static_cast<int>(std::lround(pixelSize));
    if (size < 1 || size > kLargestPixelSize) {
        return nullptr;
    }
    const auto key = std::make_pair(path, size);
    if (auto found = mFonts.find(key); found != mFonts.end()) {
        return found->second.get();
    }
    // Checked after the font lookup, so sizes made before a path was refused are still served.
    if (mReportedPaths.contains(path)) {
        return nullptr;
    }
    FontFile* opened = file(path);
    if (opened == nullptr) {
        mReportedPaths.insert(path);
        return nullptr;
    }
    FT_Size ftSize = nullptr;
    // FT_Set_Pixel_Sizes changes whichever size is active on the face, so the new one is activated
    // first; otherwise another font's size would change. A width of 0 means the same as the
    // height.
    if (FT_New_Size(opened->face, &ftSize) != 0 || FT_Activate_Size(ftSize) != 0 ||
        FT_Set_Pixel_Sizes(opened->face, 0, static_cast<FT_UInt>(size)) != 0) {
        if (ftSize != nullptr) {
            FT_Done_Size(ftSize);
        }
        engine::logf("cannot open font %s at %d px", path.c_str(), size);
        mReportedPaths.insert(path);
        return nullptr;
    }
    auto made = std::make_unique<SdlFont>(opened->face, ftSize, opened->layout, size);
    SdlFont* result = made.get();
    mFonts.emplace(key, std::move(made));
    return result;
}

}  // namespace engine::backend
