#pragma once
// The languages the game's texts come in, and which of them a player gets. A player's wish
// arrives as outside text (an environment variable, a command-line value, a browser's list, a
// page address); it only ever picks an entry of kLanguages, whose folder names are the only ones
// the strings reader opens, so no wish can make it open anything else.
//
// A wish is a language tag or a POSIX locale name: "de", "de-AT", "de_DE.UTF-8", "pt_BR",
// "sr@latin". Its language part decides (any German is German), with one exception: Portuguese
// of any country, or none, gets Brazilian Portuguese, the only Portuguese the game has and one
// every Portuguese reader reads. "C" and "POSIX" are English, as everywhere on a desktop.

#include <array>
#include <functional>
#include <string_view>

// The shipped languages, English first: its strings file is the one every other falls back to
// for a key it lacks. Each has its strings in "<code>.lproj/Localizable.strings".
inline constexpr std::array<const char*, 8> kLanguages = {"en", "de", "fr", "es", "it", "pt-BR", "nl", "pl"};
inline constexpr const char* kDefaultLanguage = kLanguages[0];

// The entry of kLanguages a wish names, or null when it names none of them or is no tag at all.
const char* matchLanguage(std::string_view wish);

// The first wish of a list that names a shipped language, else English. The list is split at
// any of separators ("de:fr" for $LANGUAGE, "de,fr" for a browser's list); empty parts count for
// nothing.
const char* chooseLanguage(std::string_view wishes, std::string_view separators = ":,");

// The language the environment asks for, read the way gettext reads it: the locale of messages
// is the first set of LC_ALL, LC_MESSAGES and LANG; when that is unset, "C" or "POSIX" (not
// "C.UTF-8"), the texts are English and LANGUAGE is not read; otherwise LANGUAGE's list, when set,
// decides (a list
// naming no shipped language gives English, as gettext's untranslated texts), else the locale
// does. lookup gives a variable's value, or null when it is unset (std::getenv does).
const char* languageFromEnvironment(const std::function<const char*(const char*)>& lookup);
