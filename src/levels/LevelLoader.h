#pragma once
// Reads a level file into a Level. The path comes from the mode and the stage catalogue; the
// file is read through a SAX parser, and every start tag named "level" or "line", at any depth
// and in any order, fills the level: "level" sets its numbers and back picture, "line" adds a
// face. Nothing else in the document matters, and no failure reaches the caller: a missing or
// broken file gives a level in its initial or partial state.
//
// A level file has limits far above any real level (the shipped ones are under 1 KB with at most
// 20 faces); a file past one is treated like an unreadable file, so a hostile one can neither
// stall the loader nor fill memory. A document type declaration is refused by the parser.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "common/GameEnums.h"
#include "engine/core/Ref.h"
#include "engine/services/SaxParser.h"

class Level;

class LevelLoader : public engine::Ref, public engine::SaxDelegator {
public:
    // The attributes of one start tag, by name.
    using Attributes = std::map<std::string, std::string>;

    // The largest level file read. libxml2's check for repeated attributes is quadratic in
    // their number: at this size one tag takes at most tens of milliseconds.
    static constexpr std::size_t kMaxFileBytes = 32 * 1024;
    // The most faces a level may name. Building the board shuffles the whole face list once per
    // card, so the cost of a level grows with faces times cells.
    static constexpr std::size_t kMaxFaces = 1024;

    // The level of that mode and number, autoreleased: the caller retains it. Any mode other
    // than ModeChallenge counts as practice.
    static Level* parse(ModeType mode, unsigned id);
    static LevelLoader* create();

    // A new level with this id, filled from the file at path (relative to the assets root).
    // False when the file cannot be read, is not well-formed or is past a limit; the level is
    // kept either way (in its initial state when the file was unreadable or past a limit).
    [[nodiscard]] bool parseXMLFile(unsigned id, const char* path);
    // The same from a document in memory.
    [[nodiscard]] bool parseXMLData(unsigned id, const char* data, std::size_t size);

    // Not retained: the level belongs to whoever receives it from parse.
    virtual Level* getLevel();
    virtual void setLevel(Level* level);
    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    // The value under key, or "" when attributes is null or lacks it. Owned by the map.
    static const char* valueForKey(const char* key, const Attributes* attributes);
    // A number as atoi reads it (blanks, a sign, digits up to the first other character; 0
    // without digits), kept in 32 bits so that -1 becomes 4294967295. Text beyond the range of
    // a long saturates first, as glibc's atoi does, rather than being undefined.
    static std::uint32_t toNumber(const char* text);

protected:
    LevelLoader() = default;

private:
    [[nodiscard]] bool parseBuffer(const char* data, std::size_t size);

    Level* mLevel = nullptr;  // not retained: autoreleased, the caller keeps what it needs
    // Set when the document names more than kMaxFaces faces.
    bool mOverLimit = false;
};
