#pragma once
// Every text the player sees is named in the code by a key ("level.id", "paused", ...) and
// looked up in the strings file of the player's language among the assets,
// "<code>.lproj/Localizable.strings" (Language.h), over the English one,
// "en.lproj/Localizable.strings": a key the language's file lacks, or gives an empty text, shows
// its English text. The files are read on the first lookup into a table that lives as long as
// the process; they are read once, even when they held no usable line or could not be read.
//
// The file's lines have the form   "key" = "value";   and are read one by one:
//   - a line holding "/*", "//" or "*/" anywhere is skipped (a comment is known only by the
//     lines that carry the marks; lines between a "/*" line and a "*/" line are read);
//   - a line without "=" is skipped;
//   - before the first "=", the key is the text without its last character (the blank before
//     the "="); after it, the value;
//   - both lose their leading and trailing blanks and tabs; the key its leading and trailing
//     double quotes; the value its leading double quotes, then its trailing semicolons, then
//     its trailing double quotes;
//   - in the value, each backslash-n becomes a line feed;
//   - the first definition of a key is the one kept.
// Lines end at line feeds only: a carriage return stays at the end of its line.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

// The largest strings file read, each file on its own. The game's own are about two kilobytes;
// a larger file is not read at all: its keys then show their English text, or themselves when
// the English file is the one too large, as with a missing file.
constexpr std::size_t kMaxStringsFileBytes = 1024 * 1024;

// The text of key in the chosen language, else in English. A key that neither file defines, or
// missing or unreadable strings files, give key itself (valid as long as the caller's key). The call that loads the file answers
// key itself for a key defined with an empty value; later calls answer the empty text. Text
// from the table stays valid for the life of the process. A null key gives "".
const char* localizedString(const char* key);

// Chooses the language whose texts the first lookup loads: an entry of kLanguages that code
// names (matchLanguage), English for anything else. After the first lookup the table stays as
// it is and this changes nothing (the texts already handed out stay what they are): the host
// chooses before the game starts. Returns the language the table has or will have.
const char* setLanguage(const char* code);
// The language the table has, or will have when it loads.
const char* currentLanguage();
// The strings file of a shipped language, relative to the assets root.
std::string stringsFileOf(const char* code);

// The definitions in the bytes of a strings file, read as above.
std::map<std::string, std::string> parseStringsFile(std::string_view bytes);
