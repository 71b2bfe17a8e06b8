/*
 * Reads ligature and pair kerning rules straight from a font's bytes and applies them to lists of
 * glyph ids. The constructor walks script, language system, features and lookups once and keeps
 * just the file offsets of usable subtables; the glyph data itself is read again from the font at
 * each query. Substitution runs the stored GSUB lookups over the list and may shorten it; kerning
 * runs the GPOS lookups and returns one number per glyph of the list it is given, so it belongs
 * after substitution. Reads go through a bounds-checked big-endian reader, and offset 0 means "not
 * there" throughout.
 */
#include "engine/backend/sdl/OpenTypeLayout.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace engine::backend {
namespace {

// Packs four characters big-endian, so the result compares directly with a u32 read from the file:
// "kern" gives 0x6B65726E. The name must have at least four characters.
constexpr std::uint32_t tag(std::string_view name) {
    return static_cast<std::uint32_t>(name[0]) << 24 | static_cast<std::uint32_t>(name[1]) << 16 |
           static_cast<std::uint32_t>(name[2]) << 8 | static_cast<std::uint32_t>(name[3]);
}

// Lookup type numbers are separate for GSUB and GPOS, so 4 means ligatures just in the first and 2
// means pairs just in the second. The extension types wrap another type behind a 32-bit offset.
constexpr std::uint16_t kLigatureType = 4;
constexpr std::uint16_t kSubstitutionExtension = 7;
constexpr std::uint16_t kPairType = 2;
constexpr std::uint16_t kPositioningExtension = 9;
constexpr std::uint16_t kNoRequiredFeature = 0xFFFF;

// Lookup flags that skip glyphs of a GDEF class: base glyphs (1), ligatures (2), marks (3).
constexpr std::uint32_t kIgnoreBaseGlyphs = 0x2;
constexpr std::uint32_t kIgnoreLigatures = 0x4;
constexpr std::uint32_t kIgnoreMarks = 0x8;

// The x advance's place in a value record of `format`, and the record's size, in bytes.
constexpr std::uint32_t kXAdvance = 0x4;
// A value record holds one 16-bit field per set bit in the low byte of the format: format 0x5 has
// two fields, so 4 bytes.
std::uint32_t valueSize(std::uint32_t format) { return 2 * static_cast<std::uint32_t>(std::popcount(format & 0xFF)); }
// Fields are stored in bit order, so the x advance follows whichever of the two placements (bits
// 0x1 and 0x2) are present: at byte 0 for format 0x4, at byte 2 for format 0x5.
std::uint32_t xAdvanceAt(std::uint32_t format) { return 2 * static_cast<std::uint32_t>(std::popcount(format & 0x3)); }

// Big-endian reads that yield 0 past the end of the file: a count of 0 or a null offset stops
// whatever walks it.
struct Bytes {
    std::span<const std::uint8_t> data;
    // Computed in 64 bits, so a 32-bit offset plus a length taken from the file cannot wrap around
    // and pass the check.
    bool fits(std::uint64_t at, std::uint64_t length) const { return at + length <= data.size(); }
    std::uint16_t u16(std::uint64_t at) const {
        return fits(at, 2) ? static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]) : 0;
    }
    // Reinterprets the same 16 bits as two's complement, which is how kerning that pulls glyphs
    // together is stored: 0xFFCE reads as -50.
    std::int16_t s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const { return static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2); }
    // The offset at `at` from `base`, or 0 when it is null or points past the end.
    std::uint32_t offset16(std::uint32_t base, std::uint64_t at) const {
        const std::uint16_t relative = u16(at);
        // Offsets in these tables are relative to the table that holds them, not to the file. Two
        // bytes must fit at the target, enough for the count or format read there first; later
        // fields rely on the checked reads.
        return relative != 0 && fits(std::uint64_t{base} + relative, 2) ? base + relative : 0;
    }
};

// The index of `glyph` in a coverage table, or -1.
int coverageIndex(const Bytes& bytes, std::uint32_t coverage, OpenTypeLayout::GlyphId glyph) {
    if (coverage == 0) {
        return -1;
    }
    const std::uint16_t format = bytes.u16(coverage);
    const std::uint32_t count = bytes.u16(coverage + 2);
    const std::uint32_t records = coverage + 4;
    // Format 1 is a list of 2-byte glyph ids; format 2 is a list of 6-byte ranges: first glyph,
    // last glyph, coverage index of the first.
    const std::uint32_t size = format == 1 ? 2 : 6;
    // The whole array must fit before the search, since entries past the end would read as glyph 0
    // and mislead it.
    if ((format != 1 && format != 2) || !bytes.fits(records, std::uint64_t{count} * size)) {
        return -1;
    }
    // The binary search relies on the entries being sorted by glyph, as OpenType requires. In an
    // unsorted table a glyph may be missed, but the interval still shrinks at each step, so the
    // loop ends.
    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (low < high) {
        const std::uint32_t middle = (low + high) / 2;
        const std::uint32_t at = records + middle * size;
        const std::uint16_t start = bytes.u16(at);
        const std::uint16_t end = format == 1 ? start : bytes.u16(at + 2);
        if (glyph < start) {
            high = middle;
        } else if (glyph > end) {
            low = middle + 1;
        } else {
            // In format 1 the position is the index. In format 2 a range 40 to 50 whose first
            // index is 7 gives glyph 43 the index 7 + 3 = 10.
            return format == 1 ? static_cast<int>(middle) : bytes.u16(at + 4) + (glyph - start);
        }
    }
    return -1;
}

// The class of `glyph` in a class definition table; 0 (the class of every glyph not listed) if
// there is none.
std::uint16_t classOf(const Bytes& bytes, std::uint32_t classes, OpenTypeLayout::GlyphId glyph) {
    if (classes == 0) {
        return 0;
    }
    const std::uint16_t format = bytes.u16(classes);
    if (format == 1) {
        const std::uint16_t first = bytes.u16(classes + 2);
        const std::uint16_t count = bytes.u16(classes + 4);
        // Format 1 is a plain array of classes starting at glyph `first`. With first 10 and count
        // 3, glyph 12 reads the third entry, at classes + 10, and glyph 13 is outside and gets
        // class 0.
        return glyph >= first && glyph - first < count ? bytes.u16(classes + 6 + 2u * (glyph - first)) : 0;
    }
    if (format != 2) {
        return 0;
    }
    const std::uint32_t count = bytes.u16(classes + 2);
    const std::uint32_t records = classes + 4;
    if (!bytes.fits(records, std::uint64_t{count} * 6)) {
        return 0;
    }
    std::uint32_t low = 0;
    std::uint32_t high = count;
    // Format 2 holds sorted ranges of first glyph, last glyph and class; unlike in a coverage
    // table, the third value applies unchanged to the whole range.
    while (low < high) {
        const std::uint32_t middle = (low + high) / 2;
        const std::uint32_t at = records + middle * 6;
        if (glyph < bytes.u16(at)) {
            high = middle;
        } else if (glyph > bytes.u16(at + 2)) {
            low = middle + 1;
        } else {
            return bytes.u16(at + 4);
        }
    }
    return 0;
}

// The offset of the table with `name` in the font's table directory, or 0.
std::uint32_t tableOf(const Bytes& bytes, std::uint32_t name) {
    const std::uint32_t count = bytes.u16(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The directory follows a 12-byte header with 16-byte records: tag, checksum, offset,
        // length.
        const std::uint32_t record = 12 + 16 * i;
        if (!bytes.fits(record, 16)) {
            return 0;
        }
        if (bytes.u32(record) == name) {
            const std::uint32_t at = bytes.u32(record + 8);
            // Ten bytes cover the GSUB and GPOS header fields read later, the last being the
            // lookup list offset at byte 8. The length in the record is not consulted; reads are
            // bounded by the file instead.
            return bytes.fits(at, 10) ? at : 0;
        }
    }
    return 0;
}

}  // namespace

OpenTypeLayout::OpenTypeLayout(std::span<const std::uint8_t> font) : mFont(font) {
    const Bytes bytes{mFont};
    // GDEF is optional. Without it the class offset stays 0 and no glyph is skipped, whatever the
    // lookup flags say.
    if (const std::uint32_t gdef = tableOf(bytes, tag("GDEF")); gdef != 0) {
        mGlyphClasses = bytes.offset16(gdef, gdef + 4);
    }
    mLigatureLookups = lookupsOf(tableOf(bytes, tag("GSUB")), {tag("ccmp"), tag("liga"), tag("clig"), tag("rlig")},
                                 kLigatureType, kSubstitutionExtension);
    mKerningLookups = lookupsOf(tableOf(bytes, tag("GPOS")), {tag("kern")}, kPairType, kPositioningExtension);
}

std::vector<OpenTypeLayout::Lookup> OpenTypeLayout::lookupsOf(std::uint32_t table,
                                                              const std::vector<std::uint32_t>& featureTags,
                                                              std::uint16_t type, std::uint16_t extensionType) const {
    const Bytes bytes{mFont};
    // Tests the major version alone, so later 1.x tables are accepted too. A missing table arrives
    // here as offset 0 and gives an empty list.
    if (table == 0 || bytes.u16(table) != 1) {
        return {};
    }
    const std::uint32_t scripts = bytes.offset16(table, table + 4);
    const std::uint32_t features = bytes.offset16(table, table + 6);
    const std::uint32_t lookups = bytes.offset16(table, table + 8);
    if (scripts == 0 || features == 0 || lookups == 0) {
        return {};
    }
    // Latin text takes the Latin script's features, anything else the default script's; the
    // default language system, as no language is asked for.
    std::uint32_t script = 0;
    for (const std::uint32_t wanted : {tag("latn"), tag("DFLT")}) {
        const std::uint32_t count = bytes.u16(scripts);
        for (std::uint32_t i = 0; i < count && script == 0; ++i) {
            // Script records are 6 bytes after a 2-byte count: a tag, then an offset from the
            // script list. For i = 1 the tag is at +8 and the offset at +12.
            if (bytes.u32(scripts + 2 + 6 * i) == wanted) {
                script = bytes.offset16(scripts, scripts + 6 + 6 * i);
            }
        }
        if (script != 0) {
            break;
        }
    }
    // A script table begins with the offset of its default language system, hence the same value
    // as base and position.
    const std::uint32_t language = script != 0 ? bytes.offset16(script, script) : 0;
    if (language == 0) {
        return {};
    }
    std::vector<std::uint16_t> featureIndices;
    // The required feature is stored apart from the index list. It still has to pass the tag
    // filter below, so a required feature with another tag adds nothing.
    if (const std::uint16_t required = bytes.u16(language + 2); required != kNoRequiredFeature) {
        featureIndices.push_back(required);
    }
    const std::uint32_t featureIndexCount = bytes.u16(language + 4);
    for (std::uint32_t i = 0; i < featureIndexCount; ++i) {
        featureIndices.push_back(bytes.u16(language + 6 + 2 * i));
    }
    std::vector<std::uint16_t> lookupIndices;
    const std::uint32_t featureCount = bytes.u16(features);
    for (const std::uint16_t index : featureIndices) {
        if (index >= featureCount) {
            continue;
        }
        const std::uint32_t record = features + 2 + 6u * index;
        if (std::find(featureTags.begin(), featureTags.end(), bytes.u32(record)) == featureTags.end()) {
            continue;
        }
        const std::uint32_t feature = bytes.offset16(features, record + 4);
        // The count comes after a 2-byte parameters offset, and the lookup indices start at byte
        // 4.
        const std::uint32_t count = feature != 0 ? bytes.u16(feature + 2) : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            lookupIndices.push_back(bytes.u16(feature + 4 + 2 * i));
        }
    }
    // A shaper applies the lookups of all the features of a stage in the order of the list.
    std::sort(lookupIndices.begin(), lookupIndices.end());
    // A lookup shared by several features must run once, or its kerning would be added twice.
    // Removing duplicates this way needs the sorted order: 5, 2, 5 becomes 2, 5.
    lookupIndices.erase(std::unique(lookupIndices.begin(), lookupIndices.end()), lookupIndices.end());

    std::vector<Lookup> result;
    const std::uint32_t lookupCount = bytes.u16(lookups);
    for (const std::uint16_t index : lookupIndices) {
        if (index >= lookupCount || result.size() == kMaxLookups) {
            // Stopping is right for an index out of range, because the indices are sorted and the
            // rest are larger still.
            break;
        }
        const std::uint32_t lookup = bytes.offset16(lookups, lookups + 2 + 2u * index);
        if (lookup == 0) {
            continue;
        }
        const std::uint16_t lookupType = bytes.u16(lookup);
        // A feature can also name lookups of other kinds, such as single substitutions under
        // 'ccmp'; those are left out.
        if (lookupType != type && lookupType != extensionType) {
            continue;
        }
        Lookup found{bytes.u16(lookup + 2), {}};
        const std::uint32_t subtableCount = std::min<std::uint32_t>(bytes.u16(lookup + 4), kMaxSubtables);
        for (std::uint32_t i = 0; i < subtableCount; ++i) {
            std::uint32_t subtable = bytes.offset16(lookup, lookup + 6 + 2 * i);
            if (subtable != 0 && lookupType == extensionType) {
                // The extension's 32-bit offset counts from the extension subtable itself, not
                // from the lookup. The sum is made in 64 bits so that it cannot wrap before the
                // range check.
                const std::uint64_t target = std::uint64_t{subtable} + bytes.u32(subtable + 4);
                // The wrapped type must be the one asked for, since the subtable is later parsed
                // as that type without another check. A zero offset would lead back to the
                // extension itself and is rejected.
                const bool usable = bytes.u16(subtable) == 1 && bytes.u16(subtable + 2) == type && target != subtable &&
                                    bytes.fits(target, 2);
                subtable = usable ? static_cast<std::uint32_t>(target) : 0;
            }
            if (subtable != 0) {
                found.subtables.push_back(subtable);
            }
        }
        // A lookup left with no usable subtable is dropped, and so does not count towards
        // kMaxLookups.
        if (!found.subtables.empty()) {
            result.push_back(std::move(found));
        }
    }
    return result;
}

bool OpenTypeLayout::skipped(const Lookup& lookup, GlyphId glyph) const {
    const std::uint32_t ignored = lookup.flags & (kIgnoreBaseGlyphs | kIgnoreLigatures | kIgnoreMarks);
    // Leaves early when nothing can be skipped, which saves a class search per glyph.
    if (ignored == 0 || mGlyphClasses == 0) {
        return false;
    }
    const std::uint16_t glyphClass = classOf(Bytes{mFont}, mGlyphClasses, glyph);
    return (glyphClass == 1 && (ignored & kIgnoreBaseGlyphs) != 0) ||
           (glyphClass == 2 && (ignored & kIgnoreLigatures) != 0) || (glyphClass == 3 && (ignored & kIgnoreMarks) != 0);
}

std::pair<OpenTypeLayout::GlyphId, std::size_t> OpenTypeLayout::ligatureAt(std::uint32_t subtable,
                                                                           const std::vector<GlyphId>& glyphs,
                                                                           std::size_t at) const {
    const Bytes bytes{mFont};
    if (bytes.u16(subtable) != 1) {
        return {0, 0};
    }
    // The coverage index of the first glyph selects the ligature set, which holds the ligatures
    // beginning with that glyph. `at` must be a valid position in the list.
    const int index = coverageIndex(bytes, bytes.offset16(subtable, subtable + 2), glyphs[at]);
    if (index < 0 || index >= bytes.u16(subtable + 4)) {
        return {0, 0};
    }
    const std::uint32_t set = bytes.offset16(subtable, subtable + 6 + 2u * static_cast<std::uint32_t>(index));
    const std::uint32_t count = set != 0 ? bytes.u16(set) : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t ligature = bytes.offset16(set, set + 2 + 2 * i);
        const std::size_t components = ligature != 0 ? bytes.u16(ligature + 2) : 0;
        // A count of 0 is passed over because callers read 0 as "no ligature". The second test
        // keeps the comparison below inside the glyph list.
        if (components == 0 || at + components > glyphs.size()) {
            continue;
        }
        bool matches = true;
        for (std::size_t k = 1; k < components && matches; ++k) {
            // The file lists components from the second one on, as coverage has already matched
            // the first; hence k - 1.
            matches = bytes.u16(ligature + 4 + 2 * (k - 1)) == glyphs[at + k];
        }
        if (matches) {
            // The first match in file order wins, so a font has to list "ffi" before "ff" for the
            // longer one to be found.
            return {bytes.u16(ligature), components};
        }
    }
    return {0, 0};
}

void OpenTypeLayout::substitute(std::vector<GlyphId>& glyphs) const {
    // Each lookup runs over the whole list before the next starts, so a later lookup can build on
    // ligatures made by an earlier one.
    for (const Lookup& lookup : mLigatureLookups) {
        std::vector<GlyphId> out;
        out.reserve(glyphs.size());
        for (std::size_t i = 0; i < glyphs.size();) {
            std::pair<GlyphId, std::size_t> ligature{0, 0};
            if (!skipped(lookup, glyphs[i])) {
                for (const std::uint32_t subtable : lookup.subtables) {
                    ligature = ligatureAt(subtable, glyphs, i);
                    // The first subtable that matches ends the search at this position, so
                    // subtable order is a priority.
                    if (ligature.second != 0) {
                        break;
                    }
                }
            }
            if (ligature.second == 0) {
                out.push_back(glyphs[i++]);
            } else {
                out.push_back(ligature.first);
                // Moves past the components taken, at least one, so the loop advances. With f, f,
                // i, x and an "ffi" ligature, i goes from 0 to 3 and the output is the ligature,
                // then x.
                i += ligature.second;
            }
        }
        glyphs = std::move(out);
    }
}

// Adds to the two advances rather than setting them, so that several lookups accumulate. All
// checks come before the first addition, so a false result leaves the outputs untouched and the
// caller can try the next subtable.
bool OpenTypeLayout::pairAdjustment(std::uint32_t subtable, GlyphId first, GlyphId second, int& firstAdvance,
                                    int& secondAdvance, bool& secondTaken) const {
    const Bytes bytes{mFont};
    const std::uint16_t format = bytes.u16(subtable);
    const int index = coverageIndex(bytes, bytes.offset16(subtable, subtable + 2), first);
    if (index < 0 || (format != 1 && format != 2)) {
        return false;
    }
    const std::uint32_t format1 = bytes.u16(subtable + 4);
    const std::uint32_t format2 = bytes.u16(subtable + 6);
    const std::uint32_t size1 = valueSize(format1);
    const std::uint32_t size2 = valueSize(format2);
    std::uint64_t values = 0;  // where the pair's two value records start
    if (format == 1) {
        if (index >= bytes.u16(subtable + 8)) {
            return false;
        }
        const std::uint32_t set = bytes.offset16(subtable, subtable + 10 + 2u * static_cast<std::uint32_t>(index));
        const std::uint32_t count = set != 0 ? bytes.u16(set) : 0;
        // A format 1 record is the second glyph's id followed by both value records. The set is
        // sorted by that id, which the search below depends on.
        const std::uint32_t recordSize = 2 + size1 + size2;
        if (!bytes.fits(std::uint64_t{set} + 2, std::uint64_t{count} * recordSize)) {
            return false;
        }
        std::uint32_t low = 0;
        std::uint32_t high = count;
        // `values` doubles as the found flag: a match sets it past the set's count and the glyph
        // id, so it cannot be 0.
        while (low < high && values == 0) {
            const std::uint32_t middle = (low + high) / 2;
            const std::uint32_t record = set + 2 + middle * recordSize;
            const std::uint16_t glyph = bytes.u16(record);
            if (second < glyph) {
                high = middle;
            } else if (second > glyph) {
                low = middle + 1;
            } else {
                values = record + 2;
            }
        }
        if (values == 0) {
            return false;
        }
    } else {
        // Format 2 is a grid of class pairs. Coverage has already accepted the first glyph, so
        // class 0 is a valid row for it, and a second glyph not listed falls in column 0.
        const std::uint32_t class1 = classOf(bytes, bytes.offset16(subtable, subtable + 8), first);
        const std::uint32_t class2 = classOf(bytes, bytes.offset16(subtable, subtable + 10), second);
        const std::uint32_t class1Count = bytes.u16(subtable + 12);
        const std::uint32_t class2Count = bytes.u16(subtable + 14);
        if (class1 >= class1Count || class2 >= class2Count) {
            return false;
        }
        // Rows are first classes, columns second classes. With 3 columns, 2-byte cells, class1 = 2
        // and class2 = 1, the cell number is 7 and its values start at 16 + 14 = 30 bytes into the
        // subtable.
        values = std::uint64_t{subtable} + 16 + (std::uint64_t{class1} * class2Count + class2) * (size1 + size2);
    }
    if (!bytes.fits(values, size1 + size2)) {
        return false;
    }
    if ((format1 & kXAdvance) != 0) {
        firstAdvance += bytes.s16(values + xAdvanceAt(format1));
    }
    if ((format2 & kXAdvance) != 0) {
        secondAdvance += bytes.s16(values + size1 + xAdvanceAt(format2));
    }
    // Set when the subtable has a second value record at all, even one without an x advance or
    // with a value of 0. This decides whether the second glyph may also start the next pair.
    secondTaken = format2 != 0;
    return true;
}

std::vector<int> OpenTypeLayout::kerning(const std::vector<GlyphId>& glyphs) const {
    std::vector<int> advances(glyphs.size(), 0);
    for (const Lookup& lookup : mKerningLookups) {
        // Written as i + 1 < size because size - 1 would wrap around for an empty list.
        for (std::size_t i = 0; i + 1 < glyphs.size();) {
            if (skipped(lookup, glyphs[i])) {
                ++i;
                continue;
            }
            // Finds the partner beyond skipped glyphs, so a letter, a mark and a letter kern as
            // the two letters when the lookup ignores marks. The advances then go to positions 0
            // and 2, and the mark's stays unchanged.
            std::size_t next = i + 1;
            while (next < glyphs.size() && skipped(lookup, glyphs[next])) {
                ++next;
            }
            // With no partner left for this glyph, no later pair can exist either, so this lookup
            // is finished.
            if (next == glyphs.size()) {
                break;
            }
            bool applied = false;
            bool secondTaken = false;
            for (const std::uint32_t subtable : lookup.subtables) {
                applied = pairAdjustment(subtable, glyphs[i], glyphs[next], advances[i], advances[next], secondTaken);
                // One subtable at most adjusts a pair within a lookup, even if its adjustment is
                // 0. This lets a font put exceptions for certain glyphs ahead of a general class
                // table.
                if (applied) {
                    break;
                }
            }
            // A pair whose second glyph was adjusted too is done with; otherwise the second
            // glyph starts the next pair.
            i = !applied ? i + 1 : secondTaken ? next + 1 : next;
        }
    }
    return advances;
}

}  // namespace engine::backend
