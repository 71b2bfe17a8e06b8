/*
 * Checks how text in the form "key" = "value"; becomes a table and how lookups use that table. The
 * parse cases hand text straight to parseStringsFile, so they touch neither disk nor stored state.
 * The other tests go through setLanguage and localizedString, which find their files below the
 * assets root set on FileUtils. That root, the files and the language must be in place before the
 * first lookup, because that lookup loads the table and later changes no longer reach it. Several
 * tests rewrite the file afterwards to show just this.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/LocalizedString.h"
#include "engine/services/FileUtils.h"

namespace {

using Table = std::map<std::string, std::string>;

// One text and the table expected from it. The name becomes part of the test's name, so GoogleTest
// needs it unique in the suite and made of letters, digits and underscores.
struct ParseCase {
    const char* name;
    std::string file;
    Table expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class StringsFileFormat : public testing::TestWithParam<ParseCase> {};

// The cases pin exact cuts, including surprising ones. The character right before the equals sign
// is dropped whatever it is, so key=value gives "ke". The closing quote goes only when the
// semicolon directly follows it and ends the line: "x" ; keeps x, the quote and the blank, and a
// carriage return keeps quote and semicolon too. A comment mark skips just its own line, so a
// definition between an opening and a closing mark is still read. Backslash and n become a line
// feed even after another backslash, which then stays in front of it.
const ParseCase kParseCases[] = {
    {"TheExpectedForm", "\"paused\" = \"Paused\";\n", {{"paused", "Paused"}}},
    {"NoBlankBeforeTheEqualsSign", "\"paused\"= \"Paused\";", {{"paused", "Paused"}}},
    {"NeitherBlankNorQuotes", "key=value", {{"ke", "value"}}},
    {"ABlankBeforeTheSemicolonStaysWithTheQuote", "\t \"a\"  =\t \"x\" ;\n", {{"a", "x\" "}}},
    {"BlanksInsideTheValueQuotesStay", "\"a\" = \" x y \";", {{"a", " x y "}}},
    {"CarriageReturnKeepsQuoteAndSemicolon",
     "\"a\" = \"x\";\r\n\"b\" = \"y\";\r\n",
     {{"a", "x\";\r"}, {"b", "y\";\r"}}},
    {"TheLastLineCountsWithoutALineFeed", "\"a\" = \"x\";\n\"b\" = \"y\";", {{"a", "x"}, {"b", "y"}}},
    {"SlashesInsideAValueSkipTheLine", "\"url\" = \"http://example.org\";\n\"b\" = \"y\";\n", {{"b", "y"}}},
    {"CommentMarksAnywhereSkipTheLine",
     "/* \"a\" = \"x\"; */\n\"b\" = \"y\"; // note\n\"c\" = \"*/\";\n\"d\" = \"z\";",
     {{"d", "z"}}},
    {"LinesBetweenCommentMarksAreRead", "/* start\n\"inside\" = \"read\";\nend */\n", {{"inside", "read"}}},
    {"TheFirstDefinitionIsKept", "\"a\" = \"first\";\n\"a\" = \"second\";\n", {{"a", "first"}}},
    {"AnEmptyValueIsADefinition", "\"a\" = \"\";\n\"a\" = \"later\";\n", {{"a", ""}}},
    {"LinesWithoutAnEqualsSignAreSkipped", "\n\n   \n\"a\" \"x\";\n", {}},
    {"OnlyTheFirstEqualsSignSplits", "\"a\" = \"x = y\";", {{"a", "x = y"}}},
    {"BackslashNBecomesALineFeed", "\"a\" = \"one\\ntwo\\\\n\\t\";", {{"a", "one\ntwo\\\n\\t"}}},
    {"NothingBeforeTheEqualsSign", "=\"x\";\n", {{"", "x"}}},
    {"QuotesAndSemicolonsOnly", "\"\"\"\" = \"\"\";;;\";", {{"", ";;;"}}},
};

}  // namespace

// Compares whole tables, so an extra entry fails a case just as a missing or wrong one does.
TEST_P(StringsFileFormat, ReadsTheDefinitionsOfEachLine) {
    EXPECT_EQ(parseStringsFile(GetParam().file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, StringsFileFormat, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.name); });

// Runs against the shipped assets instead of a test folder. A key without a definition comes back
// as itself, so a text equal to its key means the entry is absent; a new text shown by the game
// needs its key added to this list to be covered.
TEST(StringsFileShipped, GivesEveryKeyTheGameShowsAText) {
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    for (const char* key : {"level.id",
                            "time",
                            "level.score",
                            "total.score",
                            "practice.easy",
                            "practice.normal",
                            "practice.hard",
                            "practice.choose",
                            "menu.challenge",
                            "menu.practice",
                            "menu.high.scores",
                            "menu.more.games",
                            "main.menu",
                            "next.level",
                            "play.again",
                            "replay.level",
                            "continue",
                            "level.complete",
                            "congratulations",
                            "game.over",
                            "paused",
                            "menu.how.to.play",
                            "how.to.play",
                            "how.to.play.memorise",
                            "how.to.play.start",
                            "how.to.play.order",
                            "how.to.play.clock",
                            "how.to.play.buzz",
                            "hint.memorise",
                            "hint.order",
                            "loss.time",
                            "loss.wrong.card",
                            "practice.won",
                            "practice.lost",
                            "quit.confirm"}) {
        // Copying into a string makes the comparison below one of contents; two char pointers
        // would be compared by address.
        const std::string text = localizedString(key);
        EXPECT_NE(text, key) << key;
        // An entry defined as empty would pass the comparison with the key on any call after the
        // loading one, so emptiness needs its own check.
        EXPECT_FALSE(text.empty()) << key;
    }
    // The placeholder has to survive parsing unchanged.
    EXPECT_STREQ(localizedString("level.id"), "Level %s");
}

namespace {

// An assets root of the test's own in the per-process temporary folder, holding only the
// strings file a test writes.
class LocalizedStringTest : public testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("XDG_DATA_HOME");
        // Stops here when the variable is unset, since building a path from a null pointer is
        // undefined.
        ASSERT_NE(home, nullptr);
        root = std::filesystem::path(home) / "strings-assets";
        std::filesystem::create_directories(root / "en.lproj");
        // Has to come before a test's first lookup, which reads from whatever root is set at that
        // moment.
        engine::FileUtils::getInstance()->setAssetsRoot(root.string());
    }
    // Removes the written files, so a following test does not find a translation left by this one.
    void TearDown() override { std::filesystem::remove_all(root); }
    // Replaces the whole file. The stream is a temporary that closes at the end of its statement,
    // so the text is on disk before the next lookup; binary mode keeps line ends as given.
    void writeStrings(const std::string& text, const std::string& language = "en") {
        std::filesystem::create_directories(root / (language + ".lproj"));
        std::ofstream(root / (language + ".lproj") / "Localizable.strings", std::ios::binary | std::ios::trunc) << text;
    }
    std::filesystem::path root;
};

}  // namespace

// EXPECT_EQ on two char pointers compares addresses, EXPECT_STREQ compares text. The address
// checks therefore show that an unknown key is returned as the very pointer passed in, not as a
// copy.
TEST_F(LocalizedStringTest, LooksKeysUpAndGivesBackAnythingElseUnchanged) {
    writeStrings("\"paused\" = \"Paused\";\n\"twice\" = \"one\";\n\"twice\" = \"two\";\n");
    EXPECT_STREQ(localizedString("paused"), "Paused");
    // This is the value of an entry, not a key, so passing an already translated text through a
    // second lookup leaves it alone.
    const char* translated = "Paused";
    EXPECT_EQ(localizedString(translated), translated) << "a text that is not a key comes back itself";
    const char* missing = "no.such.key";
    EXPECT_EQ(localizedString(missing), missing);
    EXPECT_STREQ(localizedString("twice"), "one");
    // The table was loaded by the first lookup above, so this new text must not show.
    writeStrings("\"paused\" = \"Changed\";\n");
    EXPECT_STREQ(localizedString("paused"), "Paused") << "the file is read once";
    EXPECT_EQ(localizedString("paused"), localizedString("paused")) << "table texts stay where they are";
    // A null key gives an empty text, so the result can still be read as a string.
    EXPECT_STREQ(localizedString(nullptr), "");
}

// The same key gives two different results in a row: the loading call hands back the key pointer,
// the next one the stored empty text. Adding a lookup before the first expectation would change
// its outcome.
TEST_F(LocalizedStringTest, AnEmptyValueShowsTheKeyOnTheLoadingCallOnly) {
    writeStrings("\"empty\" = \"\";\n\"other\" = \"x\";\n");
    const char* key = "empty";
    EXPECT_EQ(localizedString(key), key) << "the call that loads the file";
    EXPECT_STREQ(localizedString(key), "") << "every later call";
    EXPECT_STREQ(localizedString("other"), "x");
}

TEST_F(LocalizedStringTest, AnEmptyValueOnALaterCallIsEmptyFromTheStart) {
    writeStrings("\"empty\" = \"\";\n\"other\" = \"x\";\n");
    // This lookup does the loading, so the next one already finds the table and returns the empty
    // value.
    EXPECT_STREQ(localizedString("other"), "x");
    EXPECT_STREQ(localizedString("empty"), "");
}

// Three ways for the file to be out of reach; in each the key pointer itself comes back, so the
// screen still has something to show.
TEST_F(LocalizedStringTest, AMissingOrUnreadableFileShowsTheKeys) {
    const char* key = "paused";
    EXPECT_EQ(localizedString(key), key) << "no strings file";
    // The name now exists but is a directory, so a check for existence alone would not be enough.
    std::filesystem::create_directories(root / "en.lproj" / "Localizable.strings");
    EXPECT_EQ(localizedString(key), key) << "a folder where the file should be";
    engine::FileUtils::getInstance()->setAssetsRoot("");
    EXPECT_EQ(localizedString(key), key) << "no assets root";
}

TEST_F(LocalizedStringTest, AFileWithoutUsableLinesIsReadOnceLikeAnyOther) {
    // Read again at every lookup, a large unusable file would cost its whole read per frame.
    writeStrings("/* nothing yet */\n");
    const char* key = "paused";
    EXPECT_EQ(localizedString(key), key);
    // A good file is now in place, so still getting the key proves that no second read took place.
    writeStrings("\"paused\" = \"Paused\";\n");
    EXPECT_EQ(localizedString(key), key) << "the failed load is remembered";
}

// Both files are merged per key: "paused" takes the Polish text, "continue" is absent there and
// takes the English one, and "empty" is blank in Polish and so takes "Empty". Both must be written
// before the first lookup.
TEST_F(LocalizedStringTest, ATranslationFallsBackToEnglishKeyByKey) {
    writeStrings(
        "\"paused\" = \"Paused\";\n\"continue\" = \"Continue\";\n\"empty\" = \"Empty\";\n"
        "\"english.only\" = \"English\";\n");
    writeStrings("\"paused\" = \"Pauza\";\n\"empty\" = \"\";\n\"polish.only\" = \"Tylko\";\n", "pl");
    // The region and encoding are cut off, and the result is the language in effect, not the wish.
    EXPECT_STREQ(setLanguage("pl_PL.UTF-8"), "pl");
    EXPECT_STREQ(currentLanguage(), "pl");
    EXPECT_STREQ(localizedString("paused"), "Pauza");
    EXPECT_STREQ(localizedString("continue"), "Continue") << "a key the translation lacks shows its English text";
    EXPECT_STREQ(localizedString("empty"), "Empty") << "so does a key it leaves empty";
    EXPECT_STREQ(localizedString("polish.only"), "Tylko");
    const char* missing = "no.such.key";
    EXPECT_EQ(localizedString(missing), missing) << "a key neither file has still shows itself";
    // The answer "pl" tells the caller that the wish for "de" came too late.
    EXPECT_STREQ(setLanguage("de"), "pl") << "once the table is loaded, the language stays";
    EXPECT_STREQ(localizedString("paused"), "Pauza");
}

TEST_F(LocalizedStringTest, ALanguageWithoutItsFileShowsEnglish) {
    writeStrings("\"paused\" = \"Paused\";\n");
    // The language is accepted although no file exists for it; the English text is found when the
    // table loads.
    EXPECT_STREQ(setLanguage("de"), "de");
    EXPECT_STREQ(localizedString("paused"), "Paused");
}

// A wish outside the supported set becomes English before any path is formed from it. "sv" is a
// plain code and is turned down like the odd ones, so the choice does not rest on the characters
// alone.
TEST_F(LocalizedStringTest, AnUnknownOrHostileLanguageIsEnglish) {
    writeStrings("\"paused\" = \"Paused\";\n");
    // A strings file where a path built from the wish would lead.
    std::filesystem::create_directories(root / "evil");
    // With ".lproj" appended this lands in the folder "...lproj" below "evil", which is why "evil"
    // is created first.
    writeStrings("\"paused\" = \"Owned\";\n", "evil/..");
    for (const char* wish : {"sv", "../evil", "evil/..", "", "en/../evil"}) {
        EXPECT_STREQ(setLanguage(wish), "en") << wish;
    }
    EXPECT_STREQ(setLanguage(nullptr), "en");
    // Would read "Owned" if a wish had been pasted into the path.
    EXPECT_STREQ(localizedString("paused"), "Paused");
}

namespace {

// A file size and whether a file of that size is still read.
struct SizeCase {
    const char* name;
    std::uintmax_t size;
    bool read;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class StringsFileSize : public LocalizedStringTest, public testing::WithParamInterface<SizeCase> {};

// The limit is inclusive: exactly kMaxStringsFileBytes is read, one byte more is not. The last
// size is shifted as uintmax_t because 100 << 30 does not fit in a 32-bit int.
const SizeCase kSizeCases[] = {
    {"AtTheLimit", kMaxStringsFileBytes, true},
    {"OneByteOver", kMaxStringsFileBytes + 1, false},
    {"HundredGigabytesSparse", std::uintmax_t{100} << 30, false},
};

}  // namespace

// Each case runs in a process of its own: the table is loaded once per process.
TEST_P(StringsFileSize, AFileOverTheLimitIsNeverReadAndEveryKeyShowsItself) {
    // A definition first, then blanks (a sparse tail past the first block costs no disk).
    writeStrings("\"paused\" = \"Paused\";\n");
    // Growing the file keeps its first line, so reading just the beginning of an oversized file
    // would still give "Paused"; getting the key back shows the file was refused whole.
    std::filesystem::resize_file(root / "en.lproj" / "Localizable.strings", GetParam().size);
    const char* key = "paused";
    if (GetParam().read) {
        EXPECT_STREQ(localizedString(key), "Paused");
    } else {
        EXPECT_EQ(localizedString(key), key);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StringsFileSize, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });
