#include "common/Language.h"

#include <string>

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "C", "POSIX" and their encodings ("C.UTF-8"): the untranslated locale.
bool isPlainLocale(std::string_view name) {
    const std::string_view base = name.substr(0, name.find('.'));
    return base == "C" || base == "POSIX";
}

// The language subtag of a wish, lowercased, when the whole wish has the shape of a tag or a
// locale name: 2 or 3 letters, then subtags of 1 to 8 letters or digits after '-' or '_', then
// an optional ".encoding" and "@modifier". Empty for anything else.
std::string languagePart(std::string_view wish) {
    const std::string_view tag = wish.substr(0, wish.find_first_of(".@"));
    std::string language;
    std::size_t i = 0;
    while (i < tag.size() && isLetter(tag[i])) {
        language.push_back(lower(tag[i++]));
    }
    if (language.size() < 2 || language.size() > 3) {
        return {};
    }
    while (i < tag.size()) {
        if (tag[i] != '-' && tag[i] != '_') {
            return {};
        }
        const std::size_t start = ++i;
        while (i < tag.size() && (isLetter(tag[i]) || isDigit(tag[i]))) {
            ++i;
        }
        if (i == start || i - start > 8) {
            return {};
        }
    }
    return language;
}

}  // namespace

const char* matchLanguage(std::string_view wish) {
    if (isPlainLocale(wish)) {
        return kDefaultLanguage;
    }
    const std::string language = languagePart(wish);
    if (language.empty()) {
        return nullptr;
    }
    // Any Portuguese gets the one the game has.
    const std::string_view wanted = language == "pt" ? std::string_view("pt-BR") : std::string_view(language);
    for (const char* code : kLanguages) {
        if (wanted == code) {
            return code;
        }
    }
    return nullptr;
}

const char* chooseLanguage(std::string_view wishes, std::string_view separators) {
    while (!wishes.empty()) {
        const std::size_t end = wishes.find_first_of(separators);
        std::string_view wish = wishes.substr(0, end);
        // A browser's list may come with blanks after its commas.
        while (!wish.empty() && wish.front() == ' ') {
            wish.remove_prefix(1);
        }
        while (!wish.empty() && wish.back() == ' ') {
            wish.remove_suffix(1);
        }
        if (const char* code = wish.empty() ? nullptr : matchLanguage(wish)) {
            return code;
        }
        if (end == std::string_view::npos) {
            break;
        }
        wishes.remove_prefix(end + 1);
    }
    return kDefaultLanguage;
}

const char* languageFromEnvironment(const std::function<const char*(const char*)>& lookup) {
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // Exactly "C" or "POSIX", as glibc's gettext has it: "C.UTF-8" is no reason to ignore
    // LANGUAGE (Debian 12's ls, with LANG=C.UTF-8 LANGUAGE=de, speaks German).
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return kDefaultLanguage;
    }
    if (const char* list = lookup("LANGUAGE"); list != nullptr && *list != '\0') {
        return chooseLanguage(list, ":");
    }
    const char* code = matchLanguage(locale);
    return code != nullptr ? code : kDefaultLanguage;
}
