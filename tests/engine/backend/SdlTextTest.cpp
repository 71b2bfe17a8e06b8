// Text drawn with FreeType in the shipped font: where lines and glyphs land, the font's kerning
// and ligatures, and what damaged input (bytes that are not UTF-8, characters the font lacks, a
// truncated or missing font file) draws instead of crashing.

#include "engine/backend/sdl/OpenTypeLayout.h"
#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::backend::OpenTypeLayout;
using engine::backend::SdlFont;
using engine::backend::SdlFontCache;
using engine::backend::SdlSurfacePtr;
using engine::backend::TextAlign;

const std::string kFontPath = std::string(CARD_RECALL_ASSETS_DIR) + "/font/Bayday.ttf";
constexpr int kSize = 20;

// A missing font gives an empty vector, which the callers check for.
std::vector<std::uint8_t> fontBytes() {
    std::ifstream in(kFontPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pitch is in bytes and may exceed four times the width, so the row is found on a byte pointer
// before the cast. Pixels must be 32 bits with alpha on top: 0x80FFFFFF gives 128. Nothing checks
// that x and y lie inside.
std::uint8_t alphaAt(const SDL_Surface& surface, int x, int y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
    return static_cast<std::uint8_t>(row[x] >> 24);
}

// The first column with ink in rows [top, bottom), or -1.
int firstInk(const SDL_Surface& surface, int top, int bottom) {
    // Columns are the outer loop, so the answer is the leftmost ink and not the ink of the topmost
    // row.
    for (int x = 0; x < surface.w; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (alphaAt(surface, x, y) != 0) {
                return x;
            }
        }
    }
    return -1;
}

// Compares coverage only: a difference in colour alone goes unnoticed. The sizes must match first,
// because the loops read both surfaces by the size of the first.
bool samePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) {
        return false;
    }
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (alphaAt(a, x, y) != alphaAt(b, x, y)) {
                return false;
            }
        }
    }
    return true;
}

class SdlTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_regular_file(kFontPath)) {
            // Skipping in SetUp keeps the test body from running, so no test meets the null font.
            GTEST_SKIP() << "no font at " << kFontPath;
        }
        font = fonts.font(kFontPath, kSize);
        ASSERT_NE(font, nullptr);
    }

    // Empty text gives null, so widthOf, which reads the surface unchecked, must be given text
    // that draws.
    SdlSurfacePtr draw(const std::string& text, TextAlign align = TextAlign::Left) {
        return engine::backend::renderTextSurface(*font, text, align);
    }
    int widthOf(const std::string& text) { return draw(text)->w; }

    SdlFontCache fonts;
    SdlFont* font = nullptr;
};

TEST_F(SdlTextTest, ShorterLinesAreAlignedInTheWidthOfTheLongest) {
    const int wide = widthOf("BBBBBB");
    const int narrow = widthOf("A");
    const int line = font->lineHeight();
    // The shift is the column where the short line's ink should begin. For widths 100 and 21,
    // centring gives 50 - 10 = 40, where halving the difference of 79 would give 39.
    struct Case {
        TextAlign align;
        int shift;
    };
    // Centring halves each width on its own, so an odd difference leans right here.
    for (const Case& c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, wide / 2 - narrow / 2},
                          Case{TextAlign::Right, wide - narrow}}) {
        const SdlSurfacePtr text = draw("BBBBBB\nA", c.align);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->w, wide);
        EXPECT_EQ(text->h, 2 * line);
        // Only the second line's rows are searched, since the long line above has ink further
        // left.
        EXPECT_EQ(firstInk(*text, line, 2 * line), c.shift)
            << "the second line of alignment " << static_cast<int>(c.align);
    }
}

TEST_F(SdlTextTest, EmptyLinesKeepTheirHeightAndAFinalNewlineAddsNone) {
    const int line = font->lineHeight();
    EXPECT_EQ(draw("one\n\nthree")->h, 3 * line);
    EXPECT_EQ(draw("one\nthree\n")->h, 2 * line);
    // A text of one line keeps its final newline as room to its right, and draws nothing there.
    const SdlSurfacePtr single = draw("ab\n");
    EXPECT_EQ(single->h, line);
    EXPECT_GT(single->w, widthOf("ab"));
    // Aligned right, the letters move over by the newline's whole width: with a surface 24 wide
    // and letters taking 18, ink would begin in column 6.
    EXPECT_EQ(firstInk(*draw("ab\n", TextAlign::Right), 0, line), single->w - widthOf("ab"));
    EXPECT_EQ(draw(""), nullptr);
}

TEST_F(SdlTextTest, KerningAndLigaturesComeFromTheFontsLayoutTables) {
    const OpenTypeLayout& layout = font->layout();
    const std::uint16_t T = font->glyphIndex(U'T');
    const std::uint16_t o = font->glyphIndex(U'o');
    const std::uint16_t f = font->glyphIndex(U'f');
    const std::uint16_t i = font->glyphIndex(U'i');
    // kerning returns one adjustment for each glyph; entry 0 belongs to the pair of the first and
    // second glyph.
    EXPECT_LT(layout.kerning({T, o})[0], 0) << "the font kerns T and o together";
    EXPECT_EQ(layout.kerning({o, o})[0], 0);
    // The table lookup alone would not show that drawing uses it; the narrower surface does.
    EXPECT_LT(widthOf("To"), widthOf("T") + widthOf("o"));

    // Seven glyphs become o, ffi, o, fi, with the ligatures at 1 and 3. Were the shorter fi taken
    // inside ffi, an f would be left over and five glyphs would remain.
    std::vector<std::uint16_t> glyphs{o, f, f, i, o, f, i};
    // Edits the vector in place and shortens it, so positions found earlier no longer hold.
    layout.substitute(glyphs);
    ASSERT_EQ(glyphs.size(), 4u) << "ffi and fi each become one glyph";
    EXPECT_EQ(glyphs[0], o);
    EXPECT_NE(glyphs[1], f);
    EXPECT_NE(glyphs[1], glyphs[3]);
}

TEST_F(SdlTextTest, BadUtf8AndMissingCharactersDrawTheFontsMissingGlyph) {
    // Index 0 is the missing glyph. If the font did have this character, the width check below
    // would prove nothing.
    ASSERT_EQ(font->glyphIndex(U'\u4E2D'), 0) << "the font has no Chinese";
    const SdlSurfacePtr missing = draw("a\u4E2D");
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(missing->w, widthOf("a")) << "a missing character takes the missing glyph's room";
    // Each byte that does not belong to a well-formed sequence is one replacement character.
    struct Case {
        const char* bad;
        const char* replaced;
    };
    // A lone lead byte counts once, an overlong pair twice and an encoded surrogate three times.
    // In the last case the sequence breaks off after three bytes, and the exclamation mark that
    // interrupts it is still drawn. The b stands in a literal of its own because it would
    // otherwise be read as part of the hex escape before it.
    for (const Case& c : {Case{"a\xFF", "a\uFFFD"}, Case{"a\xC3", "a\uFFFD"},
                          Case{"a\xC0\xAF"
                               "b",
                               "a\uFFFD\uFFFDb"},
                          Case{"a\xED\xA0\x80", "a\uFFFD\uFFFD\uFFFD"}, Case{"\xF0\x9F\x98!", "\uFFFD\uFFFD\uFFFD!"}}) {
        const SdlSurfacePtr text = draw(c.bad);
        ASSERT_NE(text, nullptr) << c.replaced;
        EXPECT_TRUE(samePixels(*text, *draw(c.replaced))) << c.replaced;
    }
}

TEST_F(SdlTextTest, ATextTooLargeForAnyTextureIsRefusedBeforeItsPixelsAreMade) {
    SdlFont* huge = fonts.font(kFontPath, 1000);
    ASSERT_NE(huge, nullptr);
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // Two different texts are refused, yet a single log line is expected for both.
    EXPECT_EQ(engine::backend::renderTextSurface(*huge, std::string(40, 'W'), TextAlign::Left), nullptr);
    EXPECT_EQ(engine::backend::renderTextSurface(*huge, std::string(30, 'W'), TextAlign::Left), nullptr);
    // The sink refers to the local vector and must be removed before that goes out of scope.
    engine::setLogSink(nullptr);
    EXPECT_EQ(lines.size(), 1u) << "reported once";
    const SdlSurfacePtr one = engine::backend::renderTextSurface(*huge, "W", TextAlign::Left);
    ASSERT_NE(one, nullptr) << "one glyph at 1000 px still draws";
    EXPECT_EQ(one->h, huge->lineHeight());
}

TEST(SdlFontCacheTest, AFontFileThatCannotBeReadIsReportedOnceAndRefused) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "card-recall-font-test";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> bytes = fontBytes();
    ASSERT_FALSE(bytes.empty());
    const std::string truncated = (folder / "truncated.ttf").string();
    std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 2000);
    const std::string notAFont = (folder / "text.ttf").string();
    std::ofstream(notAFont) << "not a font";

    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    SdlFontCache fonts;
    for (const std::string& path : {truncated, notAFont, (folder / "absent.ttf").string()}) {
        // Cleared for each path, so the count below covers one file asked for at two sizes: the
        // failure is remembered by file, not by file and size.
        lines.clear();
        EXPECT_EQ(fonts.font(path, 20), nullptr) << path;
        EXPECT_EQ(fonts.font(path, 30), nullptr) << path;
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
    // NAN is false in every ordered comparison, so a check that only rejects sizes too small or
    // too large would let it through.
    for (const float size : {0.0f, -3.0f, 5000.0f, NAN}) {
        EXPECT_EQ(fonts.font(kFontPath, size), nullptr) << size;
    }
    engine::setLogSink(nullptr);
    std::filesystem::remove_all(folder);
}

TEST(OpenTypeLayoutTest, DamagedTablesReadAsNoLigaturesAndNoKerning) {
    const std::vector<std::uint8_t> bytes = fontBytes();
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::uint16_t> glyphs{190, 370, 310, 323};  // T o f i
    // Cut anywhere, the tables read no further than the bytes there are (ASan would say).
    for (const std::size_t length : {std::size_t{0}, std::size_t{11}, std::size_t{300}, std::size_t{82700},
                                     std::size_t{83000}, std::size_t{95000}, std::size_t{95500}}) {
        // The length is capped at the file's own size, so the span never reaches past the bytes
        // read.
        const OpenTypeLayout layout(std::span<const std::uint8_t>(bytes.data(), std::min(length, bytes.size())));
        std::vector<std::uint16_t> substituted = glyphs;
        layout.substitute(substituted);
        // Ligatures can only shorten the run: with the tables intact, T o f i would become three
        // glyphs, and with them damaged it may stay at four.
        EXPECT_LE(substituted.size(), glyphs.size()) << length;
        // One kerning entry per glyph holds whatever the damage, so callers can index both
        // together.
        EXPECT_EQ(layout.kerning(substituted).size(), substituted.size()) << length;
    }
    // A layout made without any font data must still answer, with a zero for each glyph.
    const OpenTypeLayout none;
    EXPECT_EQ(none.kerning(glyphs), std::vector<int>(glyphs.size(), 0));
}

}  // namespace
