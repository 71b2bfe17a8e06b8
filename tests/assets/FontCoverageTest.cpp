// Every character of every shipped language has a glyph in the font that draws it: a missing
// one would show as an empty box in the player's own language. Every text of the game, the
// host's among them, is drawn in the one font the game names.

#include "common/FontUtility.h"
#include "common/LocalizedString.h"
#include "engine/backend/sdl/SdlTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::backend::sdltesting::glyphsMissing;

const std::string kFontPath = std::string(CARD_RECALL_ASSETS_DIR) + "/" + FontUtility::kFontFile;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string describe(const std::vector<char32_t>& points) {
    std::string out;
    for (const char32_t point : points) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(point));
        out += hex;
    }
    return out;
}

std::vector<fs::path> stringsFiles() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(CARD_RECALL_ASSETS_DIR, error)) {
        if (entry.path().extension() == ".lproj" && fs::is_regular_file(entry.path() / "Localizable.strings")) {
            files.push_back(entry.path() / "Localizable.strings");
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(FontCoverage, TheFontDrawsEveryCharacterOfEveryLanguage) {
    const std::vector<fs::path> files = stringsFiles();
    ASSERT_GE(files.size(), 8u) << "English and at least seven translations";
    for (const fs::path& file : files) {
        std::string shown;
        for (const auto& [key, value] : parseStringsFile(readFile(file))) {
            shown += value;
            // Line breaks are laid out, never drawn.
            const std::vector<char32_t> missing = glyphsMissing(kFontPath, value);
            const bool onlyBreaks = std::all_of(missing.begin(), missing.end(), [](char32_t c) { return c == '\n'; });
            EXPECT_TRUE(onlyBreaks) << file.parent_path().filename() << " \"" << key << "\" has no glyph for"
                                    << describe(missing);
        }
        EXPECT_FALSE(shown.empty()) << file;
    }
}

TEST(FontCoverage, TheCheckFindsWhatAFontLacks) {
    EXPECT_EQ(glyphsMissing(kFontPath, "Łódź żółć"), std::vector<char32_t>{}) << "Polish letters are in the font";
    EXPECT_EQ(glyphsMissing(kFontPath,
                            "a\xE4\xB8\x80"
                            "b\xE4\xB8\x80\xE2\x80\xAF"),
              (std::vector<char32_t>{0x4E00, 0x202F}))
        << "a CJK character and a narrow no-break space are not, each reported once";
    EXPECT_EQ(glyphsMissing("/nonexistent/font.ttf", "a"), std::vector<char32_t>{0}) << "no font, no glyphs";
}
