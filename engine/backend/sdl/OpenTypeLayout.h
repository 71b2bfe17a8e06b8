#pragma once
// The ligatures and the pair kerning of a font, read from its OpenType layout tables (GSUB and
// GPOS) as a text shaper applies them to a line of Latin text: the ligatures of the 'liga',
// 'clig', 'rlig' and 'ccmp' features, then the pair adjustments of the 'kern' feature. FreeType
// knows only the old 'kern' table, and fonts made today kern through GPOS alone.
//
// The tables come from a font file, which is outside input: every offset and count is checked
// against the bytes, and a table that is missing or damaged reads as no ligatures or no kerning
// (never a crash, never a read outside the file). The work per glyph is bounded by the lookup
// and subtable caps below, whatever the file says.

#include <cstdint>
#include <span>
#include <vector>

namespace engine::backend {

class OpenTypeLayout {
public:
    using GlyphId = std::uint16_t;

    // Lookups beyond these are ignored: a real font has a handful of each.
    static constexpr std::size_t kMaxLookups = 32;
    static constexpr std::size_t kMaxSubtables = 64;

    OpenTypeLayout() = default;
    // Reads the tables of `font` (a whole TrueType/OpenType file), which must outlive this.
    explicit OpenTypeLayout(std::span<const std::uint8_t> font);

    // Replaces each ligature's component glyphs with the ligature glyph.
    void substitute(std::vector<GlyphId>& glyphs) const;
    // What each glyph's advance gains from kerning against the glyphs beside it, in font units.
    std::vector<int> kerning(const std::vector<GlyphId>& glyphs) const;

private:
    struct Lookup {
        std::uint32_t flags = 0;
        std::vector<std::uint32_t> subtables;  // file offsets, extensions resolved
    };

    std::vector<Lookup> lookupsOf(std::uint32_t table, const std::vector<std::uint32_t>& featureTags,
                                  std::uint16_t type, std::uint16_t extensionType) const;
    bool skipped(const Lookup& lookup, GlyphId glyph) const;
    // The ligature glyph and how many glyphs it takes, for the glyphs from `at`; 0 taken if none.
    std::pair<GlyphId, std::size_t> ligatureAt(std::uint32_t subtable, const std::vector<GlyphId>& glyphs,
                                               std::size_t at) const;
    // The x advances a pair gets from one subtable; false if the subtable does not cover it.
    bool pairAdjustment(std::uint32_t subtable, GlyphId first, GlyphId second, int& firstAdvance, int& secondAdvance,
                        bool& secondTaken) const;

    std::span<const std::uint8_t> mFont;
    std::uint32_t mGlyphClasses = 0;  // GDEF's glyph class definition, 0 if none
    std::vector<Lookup> mLigatureLookups;
    std::vector<Lookup> mKerningLookups;
};

}  // namespace engine::backend
