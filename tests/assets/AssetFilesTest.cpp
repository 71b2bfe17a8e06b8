// The shipped asset files against the names the game opens: every file exists, the level files
// carry what the loader reads, and the strings file defines every key in the one line form the
// game's reader understands. Decoding pictures, sounds and the font is AssetDecodeTest's job.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The game's fixed tables, gathered here until the game's own tables can be linked instead.
const std::vector<std::string> kSounds = {
    "mfx/found.mp3",     "mfx/levelcomplete.mp3", "mfx/levelstart.mp3",
    "mfx/presscard.mp3", "mfx/pressbutton.mp3",   "mfx/music.mp3",
};
const std::vector<std::string> kResourceImages = {"main_menu_background.png", "sound.png", "pause.png"};
const std::string kFont = "font/Bayday.ttf";
const std::string kStringsFile = "en.lproj/Localizable.strings";
const std::vector<std::string> kNamedPictures = {
    "game_background.png", "yes.png",   "no.png", "fire.png", "main_menu_background.png",
    "menu_background.png", "close.png",
};
const std::vector<std::string> kTiledPictures = {"pause.png", "sound.png"};
// The first entry also sets the reference size in CardPicturesShareOnePixelSize, so all other card
// pictures are measured against yes.png.
const std::vector<std::string> kResultMarks = {"yes.png", "no.png"};
// Each entry becomes one LevelFile test case, and its pictures join the size comparison further
// down. A level file left out of this list is checked by neither.
const std::vector<std::string> kLevelFiles = {
    "levels/challenge/level_1.xml",  "levels/challenge/level_2.xml",  "levels/challenge/level_3.xml",
    "levels/challenge/level_4.xml",  "levels/challenge/level_5.xml",  "levels/challenge/level_6.xml",
    "levels/challenge/level_7.xml",  "levels/challenge/level_8.xml",  "levels/challenge/level_9.xml",
    "levels/challenge/level_10.xml", "levels/challenge/level_11.xml", "levels/challenge/level_12.xml",
    "levels/practice/easy.xml",      "levels/practice/normal.xml",    "levels/practice/hard.xml",
};
// The format flag decides whether StringsFileDefinesEveryKeyOnce also insists on exactly one %s in
// the text.
struct StringKey {
    const char* key;
    bool format;  // passed to updateLabel as a printf format with one text argument
};
const std::vector<StringKey> kStringKeys = {
    {"level.id", true},
    {"time", true},
    {"level.score", true},
    {"total.score", true},
    {"practice.easy", false},
    {"practice.normal", false},
    {"practice.hard", false},
    {"practice.choose", false},
    {"menu.challenge", false},
    {"menu.practice", false},
    {"menu.high.scores", false},
    {"menu.more.games", false},
    {"more.games.unavailable", false},
    {"more.games.coming", false},
    {"main.menu", false},
    {"next.level", false},
    {"play.again", false},
    {"replay.level", false},
    {"continue", false},
    {"level.complete", false},
    {"congratulations", false},
    {"game.over", false},
    {"paused", false},
    {"menu.how.to.play", false},
    {"how.to.play", false},
    {"how.to.play.memorise", false},
    {"how.to.play.start", false},
    {"how.to.play.order", false},
    {"how.to.play.clock", false},
    {"how.to.play.buzz", false},
    {"hint.memorise", false},
    {"hint.order", false},
    {"loss.time", false},
    {"loss.wrong.card", false},
    {"practice.won", false},
    {"practice.lost", false},
    {"quit.confirm", false},
    {"scores.none", false},
    {"scores.hint", false},
    {"scores.new", false},
    {"close.click", false},
    {"close.tap", false},
    {"tap.to.start", false},
    {"tap.to.play.again", false},
};
// These must all be present. IsAPlayableLevel then reads all but "back" as plain numbers, and
// "back" as the path of a picture.
const std::array<const char*, 7> kLevelAttributes = {"time", "timeup", "cols", "rows", "size", "back", "difficulty"};

// An empty relative path yields the asset directory itself, which isAssetFile then rejects because
// it is not a regular file. That is how an absent "back" or "face" attribute ends up as a test
// failure.
std::filesystem::path assetPath(const std::string& relative) {
    return std::filesystem::path(CARD_RECALL_ASSETS_DIR) / relative;
}

bool isAssetFile(const std::string& relative) {
    std::error_code error;
    // The error_code overloads report trouble through the result instead of throwing, so a missing
    // file fails one expectation and the loop over the names goes on. The regular-file check runs
    // first, so a size is asked for only when there is a file to measure.
    const auto path = assetPath(relative);
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0;
}

std::optional<std::string> readAsset(const std::string& relative) {
    // Binary mode keeps every byte as stored. readStrings needs that to see a carriage return, and
    // pngSize needs it to match the signature, which itself contains line-end bytes.
    std::ifstream in(assetPath(relative), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    // An empty file puts no characters into the stream and sets its fail bit, but str() still
    // returns an empty string. Only a file that cannot be opened gives nullopt.
    out << in.rdbuf();
    return out.str();
}

// Plain decimal digits only: the loader's atoi would turn "4x" into 4 without a word.
std::optional<unsigned> decimal(const std::string& text) {
    // Six digits at most keeps the value at or below 999999, so the sum below cannot overflow.
    // Leading zeros are accepted and count towards the six.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "12" goes 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12. "4x" has reached 4 when the x makes the
        // whole text invalid.
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// Pixel size from the PNG header, without decoding the picture.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& relative) {
    const auto data = readAsset(relative);
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // The 24 bytes are the 8-byte signature, a 4-byte chunk length, the "IHDR" tag at 12, the
    // width at 16 and the height at 20. The size test has to come before the comparisons, because
    // compare throws when its start lies past the end of the string.
    if (!data || data->size() < 24 || data->compare(0, 8, signature) != 0 || data->compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    // Reads four bytes with the most significant first, as PNG stores them: 00 00 01 00 gives 256.
    // The cast to unsigned char matters where char is signed, since a byte of 0x80 or more would
    // otherwise be sign-extended and spoil the higher bits.
    auto be32 = [&](std::size_t at) {
        uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>((*data)[at + i]);
        return v;
    };
    return std::make_pair(be32(16), be32(20));
}

// What the game's strings reader makes of a file, held to the strict line form: a quoted key,
// " = ", a quoted value, ";". Anything else the reader would skip or mangle is a problem.
struct StringsFile {
    // Each key keeps all its values in file order, so that a repeated key shows up as a list
    // longer than one instead of overwriting the earlier text. An entry is created only together
    // with its first value, so no list here is empty.
    std::map<std::string, std::vector<std::string>> values;
    std::vector<std::string> problems;
};

// Goes through the text line by line. A line either adds one value, adds one problem, or is passed
// over as blank or as a one-line comment; a line with a problem never defines its key.
StringsFile readStrings(const std::string& text) {
    StringsFile file;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline. It then runs to the end of the text, and start moves
        // past the end and stops the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.find('\r') != std::string::npos) {
            file.problems.push_back(where + "carriage return");
            continue;
        }
        if (line.empty())
            continue;
        // Only noted here and judged after the form check, so that the message can name the key
        // that would be lost.
        const bool commentMark = line.find("/*") != std::string::npos || line.find("//") != std::string::npos ||
                                 line.find("*/") != std::string::npos;
        if (line.rfind("/*", 0) == 0 && line.size() >= 4 && line.compare(line.size() - 2, 2, "*/") == 0 &&
            line.find('=') == std::string::npos)
            continue;  // a one-line comment
        const std::size_t keyEnd = line.size() > 1 ? line.find('"', 1) : std::string::npos;
        const std::string middle = "\" = \"";
        // The order of these tests guards the later ones: keyEnd must be known before it is used
        // as a position. The length test needs room for the closing quote and semicolon after the
        // opening quote. For "a" = ""; keyEnd is 2 and the 9 characters just suffice, while "a" =
        // "; has 8 and is refused, because its single quote would count as both ends of the value.
        if (line.front() != '"' || keyEnd == std::string::npos || keyEnd == 1 ||
            line.compare(keyEnd, middle.size(), middle) != 0 || line.size() < keyEnd + middle.size() + 2 ||
            line.compare(line.size() - 2, 2, "\";") != 0) {
            file.problems.push_back(where + "not of the form \"key\" = \"value\";");
            continue;
        }
        const std::string key = line.substr(1, keyEnd - 1);
        const std::size_t valueStart = keyEnd + middle.size();
        // For "a" = "b"; the value starts at 2 + 5 = 7 and the line has 10 characters, so 10 - 2 -
        // 7 = 1 character is taken. The length test above keeps this subtraction from wrapping
        // below zero.
        const std::string value = line.substr(valueStart, line.size() - 2 - valueStart);
        if (commentMark) {
            file.problems.push_back(where + "a comment mark makes the reader skip \"" + key + "\"");
            continue;
        }
        if (value.find('"') != std::string::npos) {
            file.problems.push_back(where + "quote inside the value of \"" + key + "\"");
            continue;
        }
        file.values[key].push_back(value);
    }
    return file;
}

// Counts printf conversions; "%%" is a literal percent and counts as none.
std::vector<std::string> conversions(const std::string& format) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // Stepping over both characters keeps the second percent from starting a conversion of its
        // own, so "%%s" yields nothing.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // Takes the percent and the one character after it, so a flag or width would appear in
        // place of the conversion letter: "%5d" is recorded as "%5". A lone percent at the end is
        // recorded as "%", which makes a comparison with {"%s"} fail.
        found.push_back(format.substr(i, 2));
    }
    return found;
}

TEST(AssetFiles, EveryFileTheGameNamesExists) {
    std::vector<std::string> names = kSounds;
    names.insert(names.end(), kResourceImages.begin(), kResourceImages.end());
    names.insert(names.end(), kNamedPictures.begin(), kNamedPictures.end());
    names.insert(names.end(), kLevelFiles.begin(), kLevelFiles.end());
    names.push_back(kFont);
    names.push_back(kStringsFile);
    // EXPECT rather than ASSERT, so one run lists every missing file. Names that occur in more
    // than one table are simply checked again.
    for (const auto& name : names)
        EXPECT_TRUE(isAssetFile(name)) << name << " is missing or empty under " << CARD_RECALL_ASSETS_DIR;
}

// The findings of collect for one file. Attributes of several level elements land in the same map,
// where a later value replaces an earlier one of the same name; levelElements is what reveals that
// this happened.
struct LevelContents {
    std::map<std::string, std::string> attributes;
    int levelElements = 0;
    std::vector<std::string> faces;

    std::string attribute(const std::string& name) const {
        const auto it = attributes.find(name);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// Walks a node, its following siblings and, by recursion, all their children, so level and line
// elements are found at any depth. A null node ends the walk at once.
void collect(xmlNode* node, LevelContents& out) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        if (name == "level") {
            ++out.levelElements;
            for (xmlAttr* a = node->properties; a; a = a->next) {
                // The returned string belongs to the caller and must be released with xmlFree,
                // after its text has been copied into the map. It can be null for an attribute
                // with an empty value, which is stored as empty text.
                xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
                out.attributes[reinterpret_cast<const char*>(a->name)] =
                    value ? reinterpret_cast<const char*>(value) : "";
                xmlFree(value);
            }
        } else if (name == "line") {
            xmlChar* face = xmlGetProp(node, reinterpret_cast<const xmlChar*>("face"));
            // A line without a face is kept as an empty name rather than dropped, so that the
            // level test fails on it.
            out.faces.push_back(face ? reinterpret_cast<const char*>(face) : "");
            xmlFree(face);
        }
        collect(node->children, out);
    }
}

std::optional<LevelContents> parseLevel(const std::string& text) {
    // Without the recover option malformed XML gives a null document. The name "level.xml" only
    // labels the document and opens no file; the options forbid network access and keep the parser
    // from printing its own messages.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "level.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return std::nullopt;
    LevelContents contents;
    collect(xmlDocGetRootElement(doc), contents);
    // Freeing the document is fine at this point because contents holds copies of its strings, not
    // pointers into the tree.
    xmlFreeDoc(doc);
    return contents;
}

class LevelFile : public testing::TestWithParam<std::string> {};

TEST_P(LevelFile, IsAPlayableLevel) {
    const auto text = readAsset(GetParam());
    ASSERT_TRUE(text) << GetParam() << " cannot be read";
    const auto level = parseLevel(*text);
    ASSERT_TRUE(level) << GetParam() << " is not well-formed XML";
    // Must hold before the attributes are read, since those of two level elements would be mixed
    // in one map.
    ASSERT_EQ(level->levelElements, 1) << "one level element, or the last one silently wins";
    for (const char* attribute : kLevelAttributes)
        EXPECT_TRUE(level->attributes.count(attribute)) << GetParam() << " lacks " << attribute;

    std::map<std::string, unsigned> number;
    for (const char* attribute : {"time", "timeup", "cols", "rows", "size", "difficulty"}) {
        const auto value = decimal(level->attribute(attribute));
        EXPECT_TRUE(value) << GetParam() << ": " << attribute << "=\"" << level->attribute(attribute)
                           << "\" is not a plain number";
        // Text that is not a number becomes 0, so the range checks below still have a value to
        // work on. Such an attribute can therefore fail twice. "timeup" has no range check, so 0
        // is accepted for it.
        number[attribute] = value.value_or(0);
    }
    EXPECT_GT(number["cols"], 0u);
    EXPECT_GT(number["rows"], 0u);
    EXPECT_GT(number["time"], 0u) << "a challenge level with no time is lost at once";
    EXPECT_GE(number["difficulty"], 1u);
    // A grid of 4 columns and 4 rows allows a difficulty from 1 to 16.
    EXPECT_LE(number["difficulty"], number["cols"] * number["rows"])
        << "a longer task row is cut down to the grid, so the level is not what it says";

    // Without this the loop over the faces would pass on an empty list without checking anything.
    ASSERT_FALSE(level->faces.empty()) << GetParam() << " has no line face to draw cards from";
    EXPECT_TRUE(isAssetFile(level->attribute("back"))) << "back picture " << level->attribute("back");
    for (const auto& face : level->faces)
        EXPECT_TRUE(isAssetFile(face)) << GetParam() << " names " << face;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelFile, testing::ValuesIn(kLevelFiles),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, and each name must be unique.
                             // "levels/practice/easy.xml" becomes "levels_practice_easy_xml".
                             std::string name;
                             for (char c : param.param)
                                 name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             return name;
                         });

// Tries the helpers on bad input, so that a passing level test means something: an unclosed
// element, two level elements, a nested line without a face, and texts that atoi would accept in
// part.
TEST(AssetFiles, LevelCheckRefusesBrokenFiles) {
    EXPECT_FALSE(parseLevel("<level time=\"5\"><line face=\"a.png\"></level>"));
    const auto twoLevels = parseLevel("<x><level cols=\"2\"/><level rows=\"3\"/></x>");
    ASSERT_TRUE(twoLevels);
    EXPECT_EQ(twoLevels->levelElements, 2);
    const auto nested = parseLevel("<x><line face=\"a.png\"/><y><line/></y></x>");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->faces, (std::vector<std::string>{"a.png", ""}));
    for (const char* bad : {"", "4x", " 7", "-1", "1.5"})
        EXPECT_FALSE(decimal(bad)) << '"' << bad << '"';
    EXPECT_EQ(decimal("12"), 12u);
}

TEST(AssetFiles, StringsFileDefinesEveryKeyOnce) {
    const auto text = readAsset(kStringsFile);
    ASSERT_TRUE(text);
    const auto file = readStrings(*text);
    for (const auto& problem : file.problems)
        ADD_FAILURE() << kStringsFile << " " << problem;
    for (const auto& [key, format] : kStringKeys) {
        const auto it = file.values.find(key);
        if (it == file.values.end()) {
            ADD_FAILURE() << key << " is not defined";
            continue;
        }
        EXPECT_EQ(it->second.size(), 1u) << key << " is defined more than once";
        // Taking the first value is valid even after the count check has failed, because a key
        // that is present has at least one.
        const std::string& value = it->second.front();
        EXPECT_FALSE(value.empty()) << key << ": an empty text shows the key on the first lookup";
        if (format) {
            EXPECT_EQ(conversions(value), (std::vector<std::string>{"%s"}))
                << key << " = \"" << value << "\" must hold exactly one %s and no other conversion";
        }
    }
}

// Every translation beside the English file: in the same strict line form, with every English
// key once and no other, and each text keeping its English text's placeholders, so that the game
// never shows a key and substitutes into a translation what it substitutes into English.
TEST(AssetFiles, EveryTranslationDefinesEveryEnglishKeyWithItsPlaceholders) {
    const auto englishText = readAsset(kStringsFile);
    ASSERT_TRUE(englishText);
    const StringsFile english = readStrings(*englishText);
    int translations = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CARD_RECALL_ASSETS_DIR)) {
        const std::string folder = entry.path().filename().string();
        // The extension is the part from the last dot, so "pt-BR.lproj" counts as a translation
        // folder. English is left out because it is the reference.
        if (entry.path().extension() != ".lproj" || folder == "en.lproj")
            continue;
        ++translations;
        const std::string name = folder + "/Localizable.strings";
        const auto text = readAsset(name);
        // Ends the whole test, so translations the directory walk has not reached yet go unchecked
        // in that run.
        ASSERT_TRUE(text) << name;
        const StringsFile file = readStrings(*text);
        for (const auto& problem : file.problems)
            ADD_FAILURE() << name << " " << problem;
        for (const auto& [key, values] : english.values) {
            const auto it = file.values.find(key);
            if (it == file.values.end()) {
                ADD_FAILURE() << name << " lacks \"" << key << "\"";
                continue;
            }
            EXPECT_EQ(it->second.size(), 1u) << name << " defines \"" << key << "\" more than once";
            EXPECT_FALSE(it->second.front().empty()) << name << " \"" << key << "\"";
            // The lists are compared in order: a translation that turns "%s of %d" into "%d of %s"
            // fails, just as one that drops a placeholder does.
            EXPECT_EQ(conversions(it->second.front()), conversions(values.front()))
                << name << " \"" << key << "\" = \"" << it->second.front() << "\" changes the placeholders";
        }
        // The loop above finds keys the translation lacks; this one finds keys it has beyond the
        // English ones.
        for (const auto& [key, values] : file.values)
            EXPECT_TRUE(english.values.count(key)) << name << " defines \"" << key << "\", which English does not";
    }
    EXPECT_GE(translations, 7) << "de, fr, es, it, pt-BR, nl, pl";
}

TEST(AssetFiles, StringsCheckRefusesLinesTheGameMisreads) {
    struct Case {
        const char* text;
        bool defines;
    };
    const Case cases[] = {
        {"\"a\" = \"b\";", true},
        {"/* a comment */", false},
        {"\"a\" = \"b\";\r", false},  // the value would keep its quote and semicolon
        {"\"a\"=\"b\";", false},      // the reader drops the character before "="
        {"a = b;", false},
        {"\"a\" = \"b\" ;", false},        // the blank keeps the quote in the value
        {"\"a\" = \"http://b\";", false},  // the reader skips any line with "//"
        {"\"a\" = \"b\"", false},
    };
    for (const auto& c : cases) {
        const auto file = readStrings(c.text);
        EXPECT_EQ(file.values.count("a"), c.defines ? 1u : 0u) << c.text;
        // A comment line is the one case that defines nothing and yet reports no problem.
        EXPECT_EQ(file.problems.empty(), c.defines || std::string(c.text).rfind("/*", 0) == 0) << c.text;
    }
    EXPECT_EQ(conversions("Level %s"), (std::vector<std::string>{"%s"}));
    EXPECT_EQ(conversions("%s of %d"), (std::vector<std::string>{"%s", "%d"}));
    EXPECT_EQ(conversions("100%% %s"), (std::vector<std::string>{"%s"}));
    EXPECT_EQ(conversions("50%"), (std::vector<std::string>{"%"}));
}

// The card centres its face, marks and back assuming one pixel size for all of them.
TEST(AssetFiles, CardPicturesShareOnePixelSize) {
    std::vector<std::string> cards = kResultMarks;
    for (const auto& levelFile : kLevelFiles) {
        // An unreadable file becomes empty text, which does not parse, so it is skipped like a
        // malformed one.
        const auto level = parseLevel(readAsset(levelFile).value_or(""));
        if (!level)
            continue;  // reported by LevelFile
        cards.push_back(level->attribute("back"));
        cards.insert(cards.end(), level->faces.begin(), level->faces.end());
    }
    const auto reference = pngSize(kResultMarks.front());
    ASSERT_TRUE(reference) << kResultMarks.front() << " has no PNG header";
    for (const auto& card : cards) {
        const auto size = pngSize(card);
        ASSERT_TRUE(size) << card << " has no PNG header";
        EXPECT_EQ(*size, *reference) << card << " differs from " << kResultMarks.front();
    }
}

TEST(AssetFiles, PicturesHaveTheShapeTheirUsersCut) {
    for (const auto& tiled : kTiledPictures) {
        const auto size = pngSize(tiled);
        ASSERT_TRUE(size) << tiled;
        // A picture 96 pixels wide must be 48 high, for example.
        EXPECT_EQ(size->first, 2 * size->second) << tiled << " must be two square tiles side by side";
    }
    const auto panel = pngSize("menu_background.png");
    ASSERT_TRUE(panel);
    // Multiplying crosswise tests the 4 to 3 ratio without the rounding of an integer division:
    // 256 * 3 and 192 * 4 are both 768.
    EXPECT_EQ(panel->first * 3, panel->second * 4) << "the panel is shown at 256 x 192 design units";
    for (const char* portrait : {"game_background.png", "main_menu_background.png"}) {
        const auto size = pngSize(portrait);
        ASSERT_TRUE(size) << portrait;
        EXPECT_LT(size->first, size->second) << portrait << " is stretched over a portrait screen";
    }
}

}  // namespace
