/*
 * Answers text lookups from one table merged out of the English strings file and the chosen
 * language's. The first localizedString call fills it through loadTable, readStringsFile and
 * parseStringsFile; later calls only search it. gLanguage selects the second file and gLoaded
 * freezes that choice, so setLanguage has an effect only before the first lookup.
 */
#include "common/LocalizedString.h"

#include <optional>

#include "common/Language.h"
#include "engine/services/FileUtils.h"

namespace {

const char* gLanguage = kDefaultLanguage;
bool gLoaded = false;

// Filled once and never changed afterwards, so the texts handed out stay where they are.
std::map<std::string, std::string>& table() {
    // Allocated and never deleted, so texts handed out remain valid even while static objects are
    // being destroyed at exit.
    static auto* strings = new std::map<std::string, std::string>();
    return *strings;
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view dropLeading(std::string_view text, char c) {
    const std::size_t first = text.find_first_not_of(c);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view dropTrailing(std::string_view text, char c) {
    const std::size_t last = text.find_last_not_of(c);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string unescapeLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only backslash-n is an escape: other backslashes, including one at the very end, are
        // copied as they stand.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool isComment(std::string_view line) {
    return line.find("/*") != std::string_view::npos || line.find("//") != std::string_view::npos ||
           line.find("*/") != std::string_view::npos;
}

void readLine(std::string_view line, std::map<std::string, std::string>& strings) {
    if (isComment(line)) {
        return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    // The character right before "=" is dropped: it is the blank of the expected form.
    std::string_view key = line.substr(0, equals == 0 ? 0 : equals - 1);
    key = trimBlanks(key);
    key = dropTrailing(dropLeading(key, '"'), '"');
    std::string_view value = trimBlanks(line.substr(equals + 1));
    // The semicolon has to go before the closing quote, which it hides: "Hi"; becomes Hi"; then
    // Hi" then Hi.
    value = dropTrailing(dropTrailing(dropLeading(value, '"'), ';'), '"');
    strings.emplace(std::string(key), unescapeLineFeeds(value));
}

// No value means the file was not found or not read; an empty file is a value and parses to no
// entries.
std::optional<std::string> readStringsFile(const char* code) {
    const engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(stringsFileOf(code));
    if (path.empty()) {
        return std::nullopt;
    }
    return files->getFileData(path, kMaxStringsFileBytes);
}

// English, then the chosen language's texts over it: a key the translation lacks or leaves
// empty keeps its English text, never showing the key while English has a text for it.
std::map<std::string, std::string> loadTable() {
    std::map<std::string, std::string> strings;
    if (std::optional<std::string> bytes = readStringsFile(kDefaultLanguage)) {
        strings = parseStringsFile(*bytes);
    }
    // Compares the characters, not the pointers. For English the second pass would only read the
    // same file again.
    if (std::string_view(gLanguage) != kDefaultLanguage) {
        if (std::optional<std::string> bytes = readStringsFile(gLanguage)) {
            for (auto& [key, value] : parseStringsFile(*bytes)) {
                if (!value.empty()) {
                    // Assigns rather than emplaces, so the translation replaces the English text;
                    // a key that only the translation has is added.
                    strings[key] = std::move(value);
                }
            }
        }
    }
    return strings;
}

}  // namespace

const char* setLanguage(const char* code) {
    if (!gLoaded) {
        // Keeps the pointer from kLanguages, not the caller's, so code need not outlive the call.
        // "pt_BR" selects "pt-BR"; null or an unshipped language selects English.
        const char* shipped = code != nullptr ? matchLanguage(code) : nullptr;
        gLanguage = shipped != nullptr ? shipped : kDefaultLanguage;
    }
    return gLanguage;
}

const char* currentLanguage() { return gLanguage; }

std::string stringsFileOf(const char* code) { return std::string(code) + ".lproj/Localizable.strings"; }

std::map<std::string, std::string> parseStringsFile(std::string_view bytes) {
    std::map<std::string, std::string> strings;
    while (!bytes.empty()) {
        // Without a further line feed end is npos and substr takes the rest, so a last line that
        // lacks one is still read.
        const std::size_t end = bytes.find('\n');
        readLine(bytes.substr(0, end), strings);
        if (end == std::string_view::npos) {
            break;
        }
        bytes.remove_prefix(end + 1);
    }
    return strings;
}

const char* localizedString(const char* key) {
    if (key == nullptr) {
        return "";
    }
    std::map<std::string, std::string>& strings = table();
    // Read once, whatever it gave: a file without usable lines, read again at every lookup,
    // would cost its whole read many times a frame.
    const bool loading = !gLoaded;
    if (loading) {
        gLoaded = true;
        strings = loadTable();
    }
    // Searches with find, since indexing the map would insert an empty text for an unknown key and
    // the next lookup would return that instead of the key.
    const auto found = strings.find(key);
    if (found == strings.end() || (loading && found->second.empty())) {
        return key;
    }
    return found->second.c_str();
}
