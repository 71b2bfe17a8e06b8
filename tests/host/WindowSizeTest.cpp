// The size the window opens at: the first one fits the screen with room for its title bar, a
// remembered one is shrunk to this screen with its shape kept, and --size may not ask for more
// than the whole screen.

#include "WindowSize.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Beside the type, where GoogleTest looks for it.
std::ostream& operator<<(std::ostream& os, const WindowSize& s);
std::ostream& operator<<(std::ostream& os, const WindowSize& s) { return os << s.width << "x" << s.height; }

namespace {

const ScreenRoom kUnknown{};
const ScreenRoom kLaptop{{1366, 740}, {1366, 768}};  // a panel takes 28 rows
const ScreenRoom kDesktop{{1280, 1024}, {1280, 1024}};
const ScreenRoom kPortraitTablet{{400, 1200}, {400, 1280}};

TEST(WindowSizeTest, TheFirstWindowIsPortraitAndAtMostNineTenthsOfTheUsableHeight) {
    struct Case {
        ScreenRoom room;
        WindowSize expected;
    };
    const Case cases[] = {
        {kLaptop, {399, 666}},          // 800 would put the title bar off the screen
        {kDesktop, {480, 800}},         // room enough: the game's own size
        {kPortraitTablet, {400, 666}},  // narrower than 480: the width limits
        {kUnknown, {480, 800}},         // no screen known (a screenshot): the game's own size
    };
    for (const Case& c : cases) {
        const WindowSize first = firstWindowSize(c.room);
        EXPECT_EQ(first, c.expected) << "on a usable " << c.room.usable;
        EXPECT_LT(first.width, first.height) << "portrait";
    }
}

TEST(WindowSizeTest, ARememberedWindowLargerThanTheScreenIsShrunkWithItsShapeOrForgotten) {
    struct Case {
        WindowSize remembered;
        ScreenRoom room;
        WindowSize expected;
    };
    const Case cases[] = {
        {{8192, 8192}, kDesktop, {480, 800}},  // hundreds of megabytes of window, before
        {{1280, 1024}, kDesktop, {480, 800}},  // the full-screen size earlier versions kept
        {{1280, 1024}, kLaptop, {925, 740}},   // left large on a larger screen
        {{1400, 700}, kLaptop, {1366, 683}},   // wider than the screen only
        {{720, 500}, kLaptop, {720, 500}},     // fits: as it was left
        {{480, 800}, kUnknown, {480, 800}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shrinkToScreen(c.remembered, c.room), c.expected) << c.remembered << " on " << c.room.usable;
    }
}

TEST(WindowSizeTest, AskingForMoreThanTheWholeScreenIsRefused) {
    std::string error;
    EXPECT_FALSE(checkSizeFitsScreen({8192, 8192}, kDesktop, error));
    EXPECT_EQ(error, "--size 8192x8192 is larger than the screen (1280x1024)");
    EXPECT_FALSE(checkSizeFitsScreen({480, 800}, kLaptop, error)) << "800 rows on a 768-row screen";
    EXPECT_TRUE(checkSizeFitsScreen({1280, 1024}, kDesktop, error)) << "the whole screen is allowed";
    EXPECT_TRUE(checkSizeFitsScreen({400, 800}, kPortraitTablet, error));
    EXPECT_TRUE(checkSizeFitsScreen({8192, 8192}, kUnknown, error)) << "no screen known: the surface's own limits";
}

}  // namespace
