/*
 * Checks how level XML becomes a Level: number conversion, element matching, broken or oversized
 * documents, the choice of file, and object lifetime. Most tests pass a string through one helper
 * to a fresh loader and inspect the level it hands back; those about files first point the shared
 * FileUtils at a folder and go through the loader's file functions. Loaders and levels belong to
 * the shared autorelease pool, so a level stays readable until the fixture drains the pool after
 * the test. The assets root is shared as well, so a test that reads files must set it itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/String.h"
#include "engine/services/FileUtils.h"
#include "levels/Level.h"
#include "levels/LevelLoader.h"
#include "levels/Stage.h"

namespace {

// Parses under the fixed id 7, which is why the tests expect that id. The level is returned even
// when parsing fails, so that what was kept can be inspected. The pointer is borrowed: it holds
// until the pool is drained, unless the caller retains it.
Level* load(const std::string& xml, bool* ok = nullptr) {
    LevelLoader* loader = LevelLoader::create();
    const bool parsed = loader->parseXMLData(7, xml.data(), xml.size());
    if (ok != nullptr) {
        *ok = parsed;
    }
    return loader->getLevel();
}

// The cast is unchecked: it relies on the top list holding engine::String objects and nothing
// else.
std::vector<std::string> faces(Level* level) {
    std::vector<std::string> out;
    for (engine::Ref* item : *level->getTopList()) {
        out.push_back(static_cast<engine::String*>(item)->getString());
    }
    return out;
}

// The state of a level into which nothing was read: zeros and empties, with the id still set to
// what the caller asked for.
void expectInitial(Level* level, unsigned id) {
    EXPECT_EQ(level->getId(), id);
    EXPECT_EQ(level->getTime(), 0u);
    EXPECT_EQ(level->getTimeUp(), 0u);
    EXPECT_EQ(level->getCols(), 0u);
    EXPECT_EQ(level->getRows(), 0u);
    EXPECT_EQ(level->getSize(), 0u);
    EXPECT_EQ(level->getDifficulty(), 0u);
    EXPECT_EQ(level->getBack(), "");
    EXPECT_EQ(level->getTopList()->count(), 0u);
}

// Loaders and levels are autoreleased; each test lets go of them at its end.
class LevelLoaderTest : public testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance()->drain(); }
};

}  // namespace

TEST_F(LevelLoaderTest, ReadsTheSevenAttributesAndTheFacesInDocumentOrder) {
    bool ok = false;
    // The XML declaration must be the very first characters of a document, so the text starts
    // right after the opening parenthesis, without a line break.
    Level* level = load(R"(<?xml version="1.0" encoding="UTF-8"?>
<level time="60" timeup="3" cols="4" rows="5" size="64" back="back.png" difficulty="6">
  <line face="a.png"/><line face="b.png"/><line face="c.png"/>
</level>)",
                        &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(level->getId(), 7u);
    EXPECT_EQ(level->getTime(), 60u);
    EXPECT_EQ(level->getTimeUp(), 3u);
    EXPECT_EQ(level->getCols(), 4u);
    EXPECT_EQ(level->getRows(), 5u);
    EXPECT_EQ(level->getSize(), 64u);
    EXPECT_EQ(level->getBack(), "back.png");
    EXPECT_EQ(level->getDifficulty(), 6u);
    EXPECT_EQ(faces(level), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    level->reset();
}

struct NumberCase {
    const char* text;
    std::uint32_t value;
    // GoogleTest prints a parameter with this operator, so a failing case shows its text in
    // quotes.
    friend std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << '"' << c.text << '"'; }
};

// Built on the loader fixture so that the pool is drained after each number too.
class LevelLoaderNumbers : public LevelLoaderTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(LevelLoaderNumbers, ReadLikeAtoiAndWrapInto32Bits) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(LevelLoader::toNumber(c.text), c.value) << '"' << c.text << '"';
    // The text goes into the XML unescaped, so a case must not contain a double quote, an
    // ampersand or a less-than sign.
    Level* level = load(std::string("<level cols=\"") + c.text + "\" time=\"" + c.text + "\"/>");
    EXPECT_EQ(level->getCols(), c.value);
    EXPECT_EQ(level->getTime(), c.value);
    level->reset();
}

// Reading stops at the first character that is no digit, so "4x" gives 4 and "x4" gives 0. The
// result keeps the low 32 bits: -1 becomes 4294967295, and 4294967297, which is 2^32 + 1, becomes
// 1. The longest figure saturates at the largest 64-bit long, whose low 32 bits are all ones.
INSTANTIATE_TEST_SUITE_P(Conversions, LevelLoaderNumbers,
                         testing::Values(NumberCase{"4x", 4}, NumberCase{"x4", 0}, NumberCase{" 7", 7},
                                         NumberCase{"-1", 4294967295u}, NumberCase{"+12", 12}, NumberCase{"", 0},
                                         NumberCase{"abc", 0}, NumberCase{"007", 7}, NumberCase{"-", 0},
                                         NumberCase{"4294967297", 1},
                                         // Beyond a long: saturates as glibc's atoi does, never undefined.
                                         NumberCase{"99999999999999999999999", 4294967295u}));

TEST_F(LevelLoaderTest, MissingAttributesAreZeroOrEmpty) {
    Level* level =
        load(R"(<level time="9" cols="2" rows="2"><line/><line face=""/><line face="x.png" other="1"/></level>)");
    EXPECT_EQ(level->getTime(), 9u);
    EXPECT_EQ(level->getTimeUp(), 0u);
    EXPECT_EQ(level->getBack(), "");
    EXPECT_EQ(level->getDifficulty(), 0u);
    // A line without a face still adds an entry, an empty one, so the list is as long as the
    // number of line elements.
    EXPECT_EQ(faces(level), (std::vector<std::string>{"", "", "x.png"}));
    level->reset();
}

TEST_F(LevelLoaderTest, ElementsCountAtAnyDepthAndInAnyOrder) {
    // Two decoys could spoil the columns: `ignored` with 9 inside the level, and `LEVEL` with 8
    // after it. Both come later than the real value, so a loose match on names would overwrite the
    // 3.
    Level* level = load(R"(<game><line face="first.png"/>
  <group><level cols="3" rows="2" back="b.png">text is ignored<ignored cols="9"/></level></group>
  <line face="last.png">more text</line><LEVEL cols="8"/></game>)");
    EXPECT_EQ(level->getCols(), 3u) << "names are case-sensitive; other elements are ignored";
    EXPECT_EQ(level->getRows(), 2u);
    EXPECT_EQ(level->getBack(), "b.png");
    EXPECT_EQ(faces(level), (std::vector<std::string>{"first.png", "last.png"}));
    level->reset();
}

TEST_F(LevelLoaderTest, TheLastLevelElementReplacesEveryField) {
    // The second level names its columns alone. The other fields must fall back to zero or empty
    // instead of keeping the first level's values, so the elements are not merged.
    Level* level = load(R"(<root>
  <level time="60" timeup="3" cols="4" rows="5" size="64" back="back.png" difficulty="6"/>
  <level cols="2"/>
</root>)");
    EXPECT_EQ(level->getCols(), 2u);
    EXPECT_EQ(level->getTime(), 0u);
    EXPECT_EQ(level->getTimeUp(), 0u);
    EXPECT_EQ(level->getRows(), 0u);
    EXPECT_EQ(level->getSize(), 0u);
    EXPECT_EQ(level->getBack(), "");
    EXPECT_EQ(level->getDifficulty(), 0u);
    level->reset();
}

TEST_F(LevelLoaderTest, ABrokenDocumentKeepsWhatCameBeforeTheFault) {
    bool ok = true;
    // The second line element is left open, so the fault appears at the closing level tag. By then
    // the level and both lines have started, and their values stay.
    Level* level = load(R"(<level cols="3" rows="4"><line face="a.png"/><line face="b.png"></level>)", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(level->getCols(), 3u);
    EXPECT_EQ(faces(level), (std::vector<std::string>{"a.png", "b.png"}));
    level->reset();

    // An empty text has no root element and so fails, yet there is still a level to look at.
    Level* empty = load("", &ok);
    EXPECT_FALSE(ok);
    expectInitial(empty, 7);
    empty->reset();
}

TEST_F(LevelLoaderTest, BuildsPathsFromTheModeAndTheCatalogue) {
    Stage::initialize();
    // The figures below are those of the real level files in this folder, so a change to one of
    // those files can fail this test.
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    Level* hard = LevelLoader::parse(ModePractice, PracticeHard);
    EXPECT_EQ(hard->getId(), 2u);
    EXPECT_EQ(hard->getCols(), 5u) << "levels/practice/hard.xml";
    EXPECT_EQ(hard->getRows(), 5u);
    EXPECT_EQ(hard->getTopList()->count(), 16u);
    hard->reset();

    // Ids count from 0 but the challenge files from 1: id 0 reads level_1.xml.
    Level* first = LevelLoader::parse(ModeChallenge, 0);
    EXPECT_EQ(first->getId(), 0u);
    EXPECT_EQ(first->getCols(), 2u) << "levels/challenge/level_1.xml";
    EXPECT_EQ(first->getRows(), 3u);
    EXPECT_EQ(first->getTime(), 20u);
    first->reset();

    // The mode decides the folder and the id still picks the file, here the second practice level.
    Level* other = LevelLoader::parse(static_cast<ModeType>(5), 1);
    EXPECT_EQ(other->getCols(), 4u) << "any mode but challenge reads practice/normal.xml";
    other->reset();
}

TEST_F(LevelLoaderTest, AMissingFileGivesTheInitialLevelSilently) {
    Stage::initialize();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "card-recall-no-levels";
    std::filesystem::create_directories(empty);
    engine::FileUtils::getInstance()->setAssetsRoot(empty.string());
    // Capturing has to begin before the parse, or a message printed by it would slip past the
    // check.
    testing::internal::CaptureStderr();
    Level* level = LevelLoader::parse(ModeChallenge, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectInitial(level, 3);
    level->reset();

    LevelLoader* loader = LevelLoader::create();
    EXPECT_FALSE(loader->parseXMLFile(4, "../outside.xml")) << "a path leaving the assets is refused";
    // The refusal still leaves a level under the requested id, so the caller does not have to
    // handle a null.
    expectInitial(loader->getLevel(), 4);
    loader->getLevel()->reset();
    // The assets root goes on naming this folder after it is removed; a later test that reads
    // files has to set its own.
    std::filesystem::remove(empty);
}

TEST_F(LevelLoaderTest, TheLevelIsAutoreleasedAndOwnedByTheCaller) {
    // Empties the pool before counting. Objects left in it would be part of the baseline and
    // vanish at the next drain, making the final count too low.
    engine::AutoreleasePool::getInstance()->drain();
    const std::size_t before = engine::Ref::liveObjectCount();
    Level* level = load(R"(<level cols="1" rows="1"><line face="a.png"/></level>)");
    // Must come before the drain, which otherwise gives up the last reference and destroys the
    // level.
    level->retain();
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(level->getReferenceCount(), 1u) << "the loader is gone; the caller's reference remains";
    level->reset();
    level->release();
    // Back at the baseline: the loader, the level and the face string it held are gone, so none of
    // them leaked.
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST_F(LevelLoaderTest, AttributeListsEndAtTheFirstEmptyName) {
    LevelLoader* loader = LevelLoader::create();
    // The element handler is called directly here, without a parse to set up the level, so one has
    // to be in place first.
    loader->setLevel(Level::create(0));
    // Names and values alternate. The null stands where the value of `rows` belongs, so `rows`
    // stays 0 and the complete pair for `back` behind it is not reached.
    const char* atts[] = {"cols", "3", "rows", nullptr, "back", "never.png", nullptr};
    loader->startElement(nullptr, "level", atts);
    EXPECT_EQ(loader->getLevel()->getCols(), 3u);
    EXPECT_EQ(loader->getLevel()->getRows(), 0u);
    EXPECT_EQ(loader->getLevel()->getBack(), "");
    // The first of two equal names wins. XML forbids repeating an attribute, so this list cannot
    // come from a well-formed document and is passed by hand.
    const char* twice[] = {"face", "first.png", "face", "second.png", nullptr};
    loader->startElement(nullptr, "line", twice);
    // A missing attribute list still adds a face, an empty one, whereas the missing element name
    // in the next call adds nothing: three calls, two faces.
    loader->startElement(nullptr, "line", nullptr);
    loader->startElement(nullptr, nullptr, twice);
    EXPECT_EQ(faces(loader->getLevel()), (std::vector<std::string>{"first.png", ""}));
    EXPECT_STREQ(LevelLoader::valueForKey("face", nullptr), "");
    loader->getLevel()->reset();
}

namespace {

// A level with `faces` lines, padded with a comment to exactly `bytes` bytes when asked.
std::string levelDocument(std::size_t faces, std::size_t bytes = 0) {
    std::string xml = R"(<level time="60" timeup="3" cols="4" rows="5" size="64" back="back.png" difficulty="6">)";
    for (std::size_t i = 0; i < faces; ++i) {
        xml += "<line face=\"f" + std::to_string(i) + ".png\"/>";
    }
    const std::string end = "</level>";
    // The 7 is the length of the comment marks, four characters to open and three to close.
    // Filler, marks, closing tag and the text so far then add up to exactly `bytes`. If there is
    // no room for at least one filler character, the document stays unpadded.
    if (bytes > xml.size() + end.size() + 7) {
        // The character after the hyphen is a full stop. Hyphens themselves would not do, since
        // XML forbids two in a row inside a comment.
        xml += "<!--" + std::string(bytes - xml.size() - end.size() - 7, '-' + 1) + "-->";
    }
    return xml + end;
}

}  // namespace

TEST_F(LevelLoaderTest, FilesPastTheLimitsReadAsUnreadable) {
    struct Case {
        std::string what;
        std::string xml;
        bool read;
    };
    const Case cases[] = {
        {"exactly the size limit", levelDocument(3, LevelLoader::kMaxFileBytes), true},
        {"one byte over the size limit", levelDocument(3, LevelLoader::kMaxFileBytes + 1), false},
        {"the most faces", levelDocument(LevelLoader::kMaxFaces), true},
        {"one face too many", levelDocument(LevelLoader::kMaxFaces + 1), false},
        {"a document type", "<!DOCTYPE level [<!ENTITY f \"a.png\">]>" + levelDocument(0), false},
    };
    // The limit cases mean something only if the padding hits the size to the byte, so that is
    // settled before anything is parsed.
    ASSERT_EQ(cases[0].xml.size(), LevelLoader::kMaxFileBytes);
    ASSERT_EQ(cases[1].xml.size(), LevelLoader::kMaxFileBytes + 1);
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so the check cannot pass on the starting
        // value.
        bool ok = !c.read;
        Level* level = load(c.xml, &ok);
        EXPECT_EQ(ok, c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(level->getCols(), 4u) << c.what;
            EXPECT_GE(level->getTopList()->count(), 3u) << c.what;
        } else {
            // Unlike a broken document, one refused for a limit keeps nothing: even with one face
            // too many, the faces before it are dropped.
            expectInitial(level, 7);
        }
        level->reset();
    }
}

TEST_F(LevelLoaderTest, ALevelFileOverTheSizeLimitIsNeverParsed) {
    const std::filesystem::path root = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "big-levels";
    std::filesystem::create_directories(root);
    for (const std::size_t bytes : {LevelLoader::kMaxFileBytes, LevelLoader::kMaxFileBytes + 1}) {
        // The same file is rewritten for both sizes; the temporary stream has closed it before the
        // loader opens it.
        std::ofstream(root / "level.xml", std::ios::binary | std::ios::trunc) << levelDocument(2, bytes);
        engine::FileUtils::getInstance()->setAssetsRoot(root.string());
        LevelLoader* loader = LevelLoader::create();
        const bool read = loader->parseXMLFile(4, "level.xml");
        EXPECT_EQ(read, bytes <= LevelLoader::kMaxFileBytes) << bytes << " bytes";
        // Both files hold two faces, so a count of 0 for the larger one shows that none of its
        // content reached the level.
        EXPECT_EQ(loader->getLevel()->getTopList()->count(), read ? 2u : 0u) << bytes << " bytes";
        loader->getLevel()->reset();
    }
}
