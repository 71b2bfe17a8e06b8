/*
 * Checks how labels get their text from a strings file and how a value is put into a format. Each
 * test starts with a small assets folder on disk, holding one plain text and every format of the
 * table under a numbered key, and with the file services pointed at it. The tests then make a
 * label from a key, update it with a key and a value, and compare the string it shows. The
 * numbering ties the table, the file and the tests together, so they must count rows in the same
 * way.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/FontUtility.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/services/FileUtils.h"

namespace {

// Format texts as a strings file might hold them, each under a key of its own, the way the
// level, time and score lines are shown.
struct FormatCase {
    const char* format;
    const char* value;
    const char* shown;
};

// The row number becomes the key, and the other tests use format.0 by name, so the first row has
// to stay first. Only a bare %s takes the value, and only once; %% turns into a single percent
// sign and other conversions stay as written. In "%%s %s" the first two characters become %, the s
// after them is plain text, and the later %s takes the 7, giving "%s 7".
const FormatCase kFormatCases[] = {
    {"Level %s", "3", "Level 3"},
    {"%s points", "3", "3 points"},
    {"%s %s", "7", "7 %s"},            // a second placeholder has no value: shown as it is
    {"%d left %s", "7", "%d left 7"},  // an integer conversion would read a missing argument
    {"%n%s", "7", "%n7"},              // a write through a missing argument
    {"100%% of %s", "7", "100% of 7"},
    {"%%s %s", "7", "%s 7"},
    {"%5s|%-3s|%.1s", "7", "%5s|%-3s|%.1s"},
    {"no placeholder", "7", "no placeholder"},
    {"ends with %", "7", "ends with %"},
    {"%s", "%s %n %d %%", "%s %n %d %%"},  // the value is never read as a format
    {"[%s]", "", "[]"},
};

class FontUtilityTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder is made under this directory, so the variable must be set for the test run.
        // If it is not, set-up stops here and the test fails.
        const char* home = std::getenv("XDG_DATA_HOME");
        ASSERT_NE(home, nullptr);
        root = std::filesystem::path(home) / "font-assets";
        std::filesystem::create_directories(root / "en.lproj");
        std::ofstream strings(root / "en.lproj" / "Localizable.strings", std::ios::binary);
        strings << "\"paused\" = \"Paused\";\n";
        int index = 0;
        for (const FormatCase& c : kFormatCases) {
            // The format goes between the quotes as it is, with no escaping, so a row with a quote
            // or a backslash would need escaping added here.
            strings << "\"format." << index++ << "\" = \"" << c.format << "\";\n";
        }
        // Closing writes out whatever is still buffered, so the lookups that follow read a
        // complete file.
        strings.close();
        engine::FileUtils::getInstance()->setAssetsRoot(root.string());
    }
    void TearDown() override {
        engine::AutoreleasePool::getInstance()->drain();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

}  // namespace

TEST_F(FontUtilityTest, GetLabelShowsTheKeysTextInTheGameFontFromItsLowerLeftCorner) {
    engine::Label* label = FontUtility::getLabel("paused", 20.0f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Paused");
    EXPECT_EQ(label->getFontName(), "font/Bayday.ttf");
    EXPECT_EQ(label->getFontSize(), 20.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::backend::TextAlign::Left);
    EXPECT_EQ(label->getAnchorPoint(), engine::Point(0.0f, 0.0f));
    EXPECT_EQ(FontUtility::getLabel("format.0", 10.0f)->getString(), "Level %s")
        << "a format label shows its format until its first update";
}

TEST_F(FontUtilityTest, UpdateLabelPutsTheValueInTheOnePlaceholderAndNothingElse) {
    // One label serves all rows, so a row also fails if text from the row before is left in it.
    engine::Label* label = FontUtility::getLabel("paused", 10.0f);
    int index = 0;
    for (const FormatCase& c : kFormatCases) {
        // Must build the same key as SetUp does, counting from 0 in table order.
        const std::string key = "format." + std::to_string(index++);
        FontUtility::updateLabel(label, key.c_str(), c.value);
        EXPECT_EQ(label->getString(), c.shown) << "format \"" << c.format << "\" with \"" << c.value << "\"";
    }
}

TEST_F(FontUtilityTest, UpdateLabelWithAMissingKeyOrNothingToUpdate) {
    engine::Label* label = FontUtility::getLabel("paused", 10.0f);
    // The key is not in the file, so the key itself is used and its placeholder is still filled
    // in.
    FontUtility::updateLabel(label, "level %s", "4");
    EXPECT_EQ(label->getString(), "level 4") << "a missing key is its own format";
    // A null value counts as empty text, so the placeholder disappears and the space before it
    // stays.
    FontUtility::updateLabel(label, "format.0", nullptr);
    EXPECT_EQ(label->getString(), "Level ");
    FontUtility::updateLabel(nullptr, "format.0", "4");  // nothing to update, nothing happens
}
