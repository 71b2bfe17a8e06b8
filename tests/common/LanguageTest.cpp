// Which language a player gets: wishes from the environment, the command line or a browser
// matched against the shipped languages, and nothing but a shipped language ever chosen.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "common/Language.h"
#include "common/LocalizedString.h"

namespace {

// A wish as a player's system might state it, and the exact name of the shipped language it must
// lead to.
struct MatchCase {
    const char* wish;
    const char* expected;  // null: no shipped language
};

// Case, territory, encoding and modifier do not stop a match on the language, but a malformed rest
// does: "de-AT" gives de while "de-" and "de--AT" give nothing. The result is spelled as the game
// spells it, so "pt_BR.UTF-8" gives "pt-BR".
const MatchCase kMatchCases[] = {
    {"de", "de"},
    {"DE", "de"},
    {"de-AT", "de"},
    {"de_CH.UTF-8", "de"},
    {"fr_CA.utf8@euro", "fr"},
    {"en-GB", "en"},
    {"C", "en"},
    {"C.UTF-8", "en"},
    {"POSIX", "en"},
    {"pt-BR", "pt-BR"},
    {"pt_BR.UTF-8", "pt-BR"},
    {"pt", "pt-BR"},  // the nearest Portuguese the game has
    {"pt_PT", "pt-BR"},
    {"pl_PL", "pl"},
    {"nl-BE", "nl"},
    {"zh-Hant-TW", nullptr},
    {"sv", nullptr},
    {"", nullptr},
    {"d", nullptr},
    {"deu", nullptr},  // a three-letter code the game has no texts for
    {"german", nullptr},
    // Never a path, whatever it holds: only the table's own names reach the file system.
    {"../de", nullptr},
    {"de/../../etc", nullptr},
    {"de-..", nullptr},
    {"de-", nullptr},
    {"de--AT", nullptr},
    {"de AT", nullptr},
    {"de-ABCDEFGHI", nullptr},
    {"de\n", nullptr},
    {"./pl", nullptr},
};

}  // namespace

TEST(Language, MatchesTagsAndLocaleNamesToTheShippedLanguages) {
    for (const MatchCase& c : kMatchCases) {
        const char* got = matchLanguage(c.wish);
        if (c.expected == nullptr) {
            // The message is built only when the check fails, and then got is not null and can be
            // printed.
            EXPECT_EQ(got, nullptr) << '"' << c.wish << "\" gave " << got;
        } else {
            EXPECT_STREQ(got, c.expected) << '"' << c.wish << '"';
        }
    }
}

// Wishes are tried from left to right, and English is the answer when none of them fits. Both
// colon and comma separate unless the caller names the separators, and spaces around a wish are
// ignored.
TEST(Language, TheFirstShippedLanguageOfAListWins) {
    EXPECT_STREQ(chooseLanguage("sv:de:fr"), "de");
    EXPECT_STREQ(chooseLanguage("en-US,de"), "en") << "a browser's first wish, even English";
    EXPECT_STREQ(chooseLanguage("ja, pl-PL , de", ","), "pl");
    EXPECT_STREQ(chooseLanguage("::,,"), "en");
    EXPECT_STREQ(chooseLanguage(""), "en");
    EXPECT_STREQ(chooseLanguage("sv:../../etc"), "en");
    EXPECT_STREQ(chooseLanguage("de:fr", ","), "en") << "split only where told: \"de:fr\" is no tag";
}

namespace {

struct EnvironmentCase {
    const char* name;
    // A variable missing from the map is unset, while one mapped to "" is set but empty. The cases
    // need both.
    std::map<std::string, std::string> variables;
    const char* expected;
};

// The locale is the first non-empty one of LC_ALL, LC_MESSAGES and LANG. LANGUAGE then overrides
// it, unless the locale is unset, C or POSIX; C.UTF-8 does not block it. Once LANGUAGE is read it
// decides alone: "sv" with a German LANG gives English, not German.
const EnvironmentCase kEnvironmentCases[] = {
    {"NothingSet", {}, "en"},
    {"LangAlone", {{"LANG", "pl_PL.UTF-8"}}, "pl"},
    {"LcMessagesOverLang", {{"LANG", "pl_PL.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
    {"LcAllOverLcMessages", {{"LC_ALL", "it_IT.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "it"},
    {"EmptyCountsAsUnset", {{"LC_ALL", ""}, {"LANG", "nl_NL.UTF-8"}}, "nl"},
    {"LanguageOverTheLocale", {{"LANG", "pl_PL.UTF-8"}, {"LANGUAGE", "es:de"}}, "es"},
    {"LanguageListSkipsWhatIsNotShipped", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "sv:nb:pt_PT"}}, "pt-BR"},
    {"LanguageNamingNothingShippedIsEnglish", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "sv"}}, "en"},
    {"PlainLocaleIgnoresLanguage", {{"LANG", "C"}, {"LANGUAGE", "de"}}, "en"},
    {"Utf8PlainLocaleStillReadsLanguage", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "de"}}, "de"},
    {"Utf8PlainLocaleAloneIsEnglish", {{"LANG", "C.UTF-8"}}, "en"},
    {"NoLocaleIgnoresLanguage", {{"LANGUAGE", "de"}}, "en"},
    {"PosixIsEnglish", {{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, "en"},
    {"UnknownLocaleIsEnglish", {{"LANG", "sv_SE.UTF-8"}}, "en"},
};

// The test framework finds this by its name and uses it to print a failing case. It must stay in
// the same namespace as the struct to be found.
void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class LanguageFromEnvironment : public testing::TestWithParam<EnvironmentCase> {};

}  // namespace

TEST_P(LanguageFromEnvironment, ReadsTheVariablesAsGettextDoes) {
    const auto& variables = GetParam().variables;
    // Stands in for the real environment, so the tests neither change nor depend on the variables
    // of the process. The returned pointers stay valid because the map belongs to the test
    // parameter.
    const char* got = languageFromEnvironment([&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    });
    EXPECT_STREQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Variables, LanguageFromEnvironment, testing::ValuesIn(kEnvironmentCases),
                         [](const testing::TestParamInfo<EnvironmentCase>& param) {
                             // The names become part of the test names, so they must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST(Language, EveryShippedLanguageHasItsStringsFileAndNoOtherIsShipped) {
    namespace fs = std::filesystem;
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(CARD_RECALL_ASSETS_DIR)) {
        // A folder such as pt-BR.lproj counts as the language pt-BR, so its name has to match the
        // code exactly, including case.
        if (entry.path().extension() == ".lproj") {
            folders.push_back(entry.path().stem().string());
        }
    }
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(folders.begin(), folders.end());
    std::vector<std::string> shipped(kLanguages.begin(), kLanguages.end());
    std::sort(shipped.begin(), shipped.end());
    EXPECT_EQ(folders, shipped) << "a language folder the game cannot choose, or a language without its folder";
    for (const char* code : kLanguages) {
        // A folder alone is not enough: the strings file must be where the game will look for it.
        EXPECT_TRUE(fs::is_regular_file(fs::path(CARD_RECALL_ASSETS_DIR) / stringsFileOf(code))) << code;
    }
}
