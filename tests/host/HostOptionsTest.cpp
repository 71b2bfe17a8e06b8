// The desktop program's command line as it is accepted (refusals are checked on the program
// itself, see host.refuses_* in tests/CMakeLists.txt), the portrait shape the game is laid out
// for in any window, the switches read from the environment, and the window remembered between
// runs.

#include "HostOptions.h"
#include "WindowMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds an argument vector as main would get it, with the program's name in front, so an empty
// list still gives an argc of 1. A refusal is reported here with the parser's own message and
// handed back as false, which lets the caller's ASSERT_TRUE stop the test before it reads options
// that were never filled in.
bool parse(std::initializer_list<const char*> args, HostOptions& options) {
    std::vector<std::string> words{"card-recall"};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers are taken once words is complete: another insert after this could reallocate
    // the vector and leave them dangling. There is no closing null pointer, so argc alone marks
    // the end.
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    std::string error;
    const bool ok = parseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

TEST(HostOptionsTest, EveryOptionTakesItsValueInEitherSpelling) {
    HostOptions options;
    ASSERT_TRUE(
        parse({"--size", "720x1280", "--fullscreen", "--banner-height", "50", "--assets", CARD_RECALL_ASSETS_DIR,
               "--screenshot", "shot.png", "--frames", "30", "--more-games-url", "https://example.org/games"},
              options));
    EXPECT_EQ(options.width, 720);
    EXPECT_EQ(options.height, 1280);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.bannerHeight, 50.0f);
    EXPECT_EQ(options.assetsDir, CARD_RECALL_ASSETS_DIR);
    EXPECT_EQ(options.screenshotPath, "shot.png");
    EXPECT_EQ(options.frames, 30);
    EXPECT_EQ(options.moreGamesUrl, "https://example.org/games");

    // Fresh options for the one-word spelling, so that nothing left from the first parse can
    // satisfy these checks.
    HostOptions same;
    ASSERT_TRUE(parse({"--size=720x1280", "--banner-height=50", "--screenshot=shot.png", "--frames=30"}, same));
    EXPECT_EQ(same.width, 720);
    EXPECT_EQ(same.bannerHeight, 50.0f);
    EXPECT_EQ(same.frames, 30);

    HostOptions none;
    ASSERT_TRUE(parse({}, none));
    EXPECT_FALSE(none.width) << "no size asked: the remembered window or the default";
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // test of the prefix.
    EXPECT_EQ(none.moreGamesUrl.rfind("https://", 0), 0u) << "a default page of further games";
    EXPECT_EQ(none.frames, 1);
}

TEST(HostOptionsTest, LangOverridesTheEnvironmentAndAnUnknownOneIsEnglishWithANote) {
    // Stands in for getenv so that the machine's own language settings play no part. Any name but
    // LANG gets a null pointer, as an unset variable would.
    const auto polishDesktop = [](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "pl_PL.UTF-8" : nullptr;
    };
    std::string note;
    HostOptions none;
    ASSERT_TRUE(parse({}, none));
    EXPECT_STREQ(hostLanguage(none, polishDesktop, note), "pl") << "no --lang: the environment's";
    EXPECT_EQ(note, "");

    struct Case {
        const char* value;
        const char* language;
        bool noted;
    };
    // All cases run against the Polish environment, so an "en" here shows that the option was
    // heeded and not that the environment was silent. "C" means English without a remark, while
    // "sv" falls back to English with one, and so does text that is no language at all. The string
    // for the note is shared by the cases, and those without a note stand first: one added after
    // "sv" would also depend on hostLanguage clearing the old note.
    const Case cases[] = {
        {"de", "de", false}, {"--lang=pt_PT", "pt-BR", false}, {"C", "en", false},
        {"sv", "en", true},  {"../../etc/passwd", "en", true},
    };
    for (const Case& c : cases) {
        HostOptions options;
        const std::string value = c.value;
        // A value that already carries "--lang=" goes in as a single word; the others follow a
        // separate "--lang".
        const bool inlined = value.rfind("--lang=", 0) == 0;
        ASSERT_TRUE(inlined ? parse({c.value}, options) : parse({"--lang", c.value}, options));
        EXPECT_STREQ(hostLanguage(options, polishDesktop, note), c.language) << c.value;
        EXPECT_EQ(!note.empty(), c.noted) << c.value << ": " << note;
        if (c.noted) {
            EXPECT_NE(note.find("English"), std::string::npos) << note;
        }
    }
}

TEST(HostOptionsTest, GameIsLaidOutPortraitInAnyWindow) {
    struct Case {
        int windowW, windowH, surfaceW, surfaceH;
    };
    // A window taller than wide is used whole, so 768x1024 is not narrowed to 3:5. Otherwise the
    // height is kept and the width becomes three fifths of it: 720 * 3 / 5 = 432, 1080 * 3 / 5 =
    // 648, and 800 * 3 / 5 = 480 for the square.
    const Case cases[] = {
        {480, 800, 480, 800},     // the phone shape it was made for
        {768, 1024, 768, 1024},   // a tablet held upright
        {300, 1200, 300, 1200},   // tall and narrow is still portrait
        {1280, 720, 432, 720},    // wide: the 3:5 portrait that fits its height
        {1920, 1080, 648, 1080},  // a full-screen display
        {800, 800, 480, 800},     // square counts as wide
    };
    for (const Case& c : cases) {
        int w = 0;
        int h = 0;
        portraitSurfaceFor(c.windowW, c.windowH, w, h);
        EXPECT_EQ(w, c.surfaceW) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(h, c.surfaceH) << c.windowW << "x" << c.windowH;
    }
    std::string error;
    EXPECT_TRUE(checkBannerFits(400.0f, 800, error)) << "exactly half is allowed";
    EXPECT_FALSE(checkBannerFits(401.0f, 800, error));
}

TEST(HostOptionsTest, AssetsFolderIsTheGamesOnlyWhenItHoldsItsFiles) {
    std::string missing;
    EXPECT_TRUE(isGameAssetsFolder(CARD_RECALL_ASSETS_DIR, missing)) << missing;
    // XDG_DATA_HOME has to be set, since a path cannot be made from the null pointer getenv would
    // return. The fake folder gets texts and a font but no levels, so the refusal must name the
    // first level's file.
    const fs::path fake = fs::path(std::getenv("XDG_DATA_HOME")) / "fake-assets";
    fs::create_directories(fake / "en.lproj");
    fs::create_directories(fake / "font");
    // The unnamed stream is closed at the end of its statement, so the file is complete on disk
    // before the folder is checked.
    std::ofstream(fake / "en.lproj" / "Localizable.strings") << "\"a\" = \"b\";\n";
    std::ofstream(fake / "font" / "Bayday.ttf") << "x";
    EXPECT_FALSE(isGameAssetsFolder(fake.string(), missing));
    EXPECT_EQ(missing, "it has no levels/challenge/level_1.xml");
}

TEST(HostOptionsTest, SurfaceSwitchesComeFromTheEnvironment) {
    const char* const names[] = {"CARD_RECALL_SOFTWARE_FAST_PATHS", "CARD_RECALL_STARTUP_CLOCK",
                                 "CARD_RECALL_LOG_FRAMES"};
    // Values inherited from the shell that runs the tests would otherwise hide the defaults
    // checked next.
    for (const char* name : names) {
        unsetenv(name);
    }
    engine::backend::SurfaceConfig plain;
    readSurfaceSwitches(plain);
    EXPECT_TRUE(plain.softwareFastPaths);
    EXPECT_EQ(plain.startedAtNanoseconds, 0.0);
    EXPECT_FALSE(plain.logFrames);

    struct Case {
        const char* fastPaths;
        const char* clock;
        bool fast;
        double started;
    };
    // The long clock value is beyond what a double holds exactly (neighbours are 256 apart at this
    // size), yet the comparison can be exact because the expected literal rounds to the same
    // double. Negative, non-numeric and "nan" clocks all come out as 0.0, the same as no clock.
    const Case cases[] = {
        {"0", "1766692800123456789", false, 1766692800123456789.0},
        {"1", "not a clock", true, 0.0},  // an unreadable clock measures nothing
        {"", "-5", true, 0.0},
        {"00", "nan", true, 0.0},  // only "0" turns them off
    };
    for (const Case& c : cases) {
        setenv("CARD_RECALL_SOFTWARE_FAST_PATHS", c.fastPaths, 1);
        setenv("CARD_RECALL_STARTUP_CLOCK", c.clock, 1);
        setenv("CARD_RECALL_LOG_FRAMES", "1", 1);
        engine::backend::SurfaceConfig surface;
        readSurfaceSwitches(surface);
        EXPECT_EQ(surface.softwareFastPaths, c.fast) << c.fastPaths;
        EXPECT_EQ(surface.startedAtNanoseconds, c.started) << c.clock;
        EXPECT_TRUE(surface.logFrames);
    }
    // The environment belongs to the whole process, so the switches are taken out again for
    // whatever runs after this test.
    for (const char* name : names) {
        unsetenv(name);
    }
}

class WindowMemoryTest : public testing::Test {
protected:
    // SetUp creates this folder but does not empty it. Tests that begin with nothing kept
    // therefore need an XDG_DATA_HOME in which no earlier test has left a window.
    fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "window";
    void SetUp() override { fs::create_directories(folder); }
};

TEST_F(WindowMemoryTest, WindowIsRecalledAsItWasKept) {
    const WindowMemory memory(folder.string());
    EXPECT_FALSE(memory.recall()) << "nothing kept yet";
    ASSERT_TRUE(memory.keep({1000, 700, true}));
    // A second object, given the folder with a trailing slash, has to arrive at the same file, so
    // the window comes from disk and not from the object that kept it.
    const auto recalled = WindowMemory(folder.string() + "/").recall();
    ASSERT_TRUE(recalled);
    EXPECT_EQ(recalled->width, 1000);
    EXPECT_EQ(recalled->height, 700);
    EXPECT_TRUE(recalled->fullscreen);

    EXPECT_FALSE(memory.keep({20, 700, false})) << "not a usable window: not kept";
    // The refused width of 20 must also leave the earlier file alone, hence the 1000 from before.
    EXPECT_EQ(memory.recall()->width, 1000);
    EXPECT_FALSE(WindowMemory("").keep({1000, 700, false})) << "no folder, nothing kept";
}

TEST_F(WindowMemoryTest, TheFirstWindowIsWrittenDownOnlyOverAnotherKeptOne) {
    const WindowMemory memory(folder.string());
    // The second argument of keep is the window the program opened with. With no file yet, keeping
    // that same window succeeds without writing. Once full screen has been kept, going back to
    // 432x720 equals the first window again but differs from the file, so it must be written or
    // the next start would open full screen.
    const engine::backend::WindowState first{432, 720, false};
    ASSERT_TRUE(memory.keep(first, first));
    EXPECT_FALSE(fs::exists(memory.filePath())) << "a first run left as it opened writes nothing";
    ASSERT_TRUE(memory.keep({432, 720, true}, first));
    ASSERT_TRUE(memory.keep(first, first));
    ASSERT_TRUE(memory.recall());
    EXPECT_FALSE(memory.recall()->fullscreen) << "full screen left again must be written down";
}

TEST_F(WindowMemoryTest, UnusableOrDamagedMemoryOpensTheDefaultWindow) {
    const WindowMemory memory(folder.string());
    std::ofstream(memory.filePath()) << "card-recall-store 1\nheight\t700\nwidth\t99999\nend\n";
    EXPECT_FALSE(memory.recall()) << "a size no window can have";
    // Opening the stream truncates the file, so this text replaces the previous one entirely.
    std::ofstream(memory.filePath()) << "garbage";
    EXPECT_FALSE(memory.recall());
    // Damage must not block later runs: keep moves the unreadable file to the name ending in
    // ".corrupt-1" and then writes the new window in its place.
    ASSERT_TRUE(memory.keep({600, 900, false}));
    EXPECT_TRUE(fs::exists(memory.filePath() + ".corrupt-1")) << "the damaged file is moved aside, not lost";
    EXPECT_EQ(memory.recall()->height, 900);
}

}  // namespace
