/*
 * Turns a mode and a level number into a filled Level. parse builds the path from the Stage
 * catalogue, so Stage::initialize must have run before. parseXMLFile and parseXMLData create the
 * level before they read anything, which is why getLevel has one to return even after a failure.
 * Both end in parseBuffer, which makes this loader the SAX parser's delegate; the parser then
 * calls startElement for each opening tag, and the level is filled there.
 */
#include "levels/LevelLoader.h"

#include <cstdlib>
#include <optional>

#include "engine/core/Array.h"
#include "engine/services/FileUtils.h"
#include "levels/Level.h"
#include "levels/Stage.h"

namespace {
const char kEncoding[] = "UTF-8";
}

Level* LevelLoader::parse(ModeType mode, unsigned id) {
    const bool challenge = mode == ModeChallenge;
    // ModeChallenge with id 0 gives "levels/challenge/level_1.xml", practice with id 2
    // "levels/practice/hard.xml". An id outside the catalogue leaves only the directory,
    // "levels/practice/".
    const std::string path = std::string("levels") + "/" + (challenge ? "challenge" : "practice") + "/" +
                             (challenge ? Stage::challengeByLevelId(id) : Stage::practiceByLevelId(id));
    LevelLoader* loader = create();
    // A file that is missing or does not parse still gives the level made so far: an empty
    // level is how the game shows a broken file.
    static_cast<void>(loader->parseXMLFile(id, path.c_str()));
    return loader->getLevel();
}

LevelLoader* LevelLoader::create() {
    auto* loader = new LevelLoader();
    loader->autorelease();
    return loader;
}

bool LevelLoader::parseXMLFile(unsigned id, const char* path) {
    mLevel = Level::create(id);
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(path != nullptr ? path : "");
    const std::optional<std::string> data = engine::FileUtils::getInstance()->getFileData(fullPath, kMaxFileBytes);
    if (!data) {
        return false;
    }
    return parseBuffer(data->data(), data->size());
}

bool LevelLoader::parseXMLData(unsigned id, const char* data, std::size_t size) {
    mLevel = Level::create(id);
    return parseBuffer(data, size);
}

bool LevelLoader::parseBuffer(const char* data, std::size_t size) {
    // A document from memory meets the size limit only here; for a file, getFileData was already
    // given the same limit.
    if (size > kMaxFileBytes) {
        return false;
    }
    engine::SaxParser parser;
    if (!parser.init(kEncoding)) {
        return false;
    }
    parser.setDelegator(this);
    // Cleared for each document, or one that went over the limit would also discard the next one
    // read by this loader.
    mOverLimit = false;
    // Null data is parsed as an empty document, whatever size was passed with it.
    const bool parsed = parser.parse(data != nullptr ? data : "", data != nullptr ? size : 0);
    if (mOverLimit) {
        mLevel = Level::create(mLevel->getId());  // as if the file could not be read at all
        return false;
    }
    return parsed;
}

Level* LevelLoader::getLevel() { return mLevel; }

void LevelLoader::setLevel(Level* level) { mLevel = level; }

void LevelLoader::startElement(void* /*ctx*/, const char* name, const char** atts) {
    // After the limit is passed the parser still runs to the end of the document; the flag makes
    // the remaining tags count for nothing.
    if (name == nullptr || mLevel == nullptr || mOverLimit) {
        return;
    }
    Attributes attributes;
    if (atts != nullptr) {
        // Names and values alternate and a null name ends the list: "cols", "5", "rows", "4", null
        // gives two entries.
        for (const char** entry = atts; entry[0] != nullptr; entry += 2) {
            // emplace keeps the first of two equal names.
            attributes.emplace(entry[0], entry[1] != nullptr ? entry[1] : "");
            if (entry[1] == nullptr) {
                break;  // a name without a value ends the list: nothing valid follows
            }
        }
    }
    const std::string element(name);
    if (element == "level") {
        // A missing attribute reads as "" and so becomes 0. A second "level" tag overwrites all
        // seven values, including with such zeros.
        mLevel->setTime(toNumber(valueForKey("time", &attributes)));
        mLevel->setTimeUp(toNumber(valueForKey("timeup", &attributes)));
        mLevel->setCols(toNumber(valueForKey("cols", &attributes)));
        mLevel->setRows(toNumber(valueForKey("rows", &attributes)));
        mLevel->setSize(toNumber(valueForKey("size", &attributes)));
        mLevel->setBack(valueForKey("back", &attributes));
        mLevel->setDifficulty(toNumber(valueForKey("difficulty", &attributes)));
    } else if (element == "line") {
        // Tested before adding: 1024 faces are accepted, and the next "line" tag sets the flag.
        if (mLevel->getTopList() != nullptr && mLevel->getTopList()->count() >= kMaxFaces) {
            mOverLimit = true;
            return;
        }
        // A "line" without a face attribute still adds an entry, an empty face, and counts towards
        // the limit.
        mLevel->addTop(valueForKey("face", &attributes));
    }
}

// Closing tags and text carry nothing for a level: its data is all in the attributes of start
// tags.
void LevelLoader::endElement(void* /*ctx*/, const char* /*name*/) {}

void LevelLoader::textHandler(void* /*ctx*/, const char* /*s*/, int /*len*/) {}

const char* LevelLoader::valueForKey(const char* key, const Attributes* attributes) {
    if (key == nullptr || attributes == nullptr) {
        return "";
    }
    const auto found = attributes->find(key);
    return found != attributes->end() ? found->second.c_str() : "";
}

std::uint32_t LevelLoader::toNumber(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const long value = std::strtol(text, nullptr, 10);
    // A column count of -1 wraps to 4294967295 here; with at least one row that is over
    // Level::kMaxCells, so the board is built empty.
    return static_cast<std::uint32_t>(value);
}
