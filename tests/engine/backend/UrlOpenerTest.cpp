// The desktop's URL opener as the platform starts it: what it is given, and when its failure is
// told (an opener that cannot start, one that gives up soon, one that gives up much later).

#include "engine/backend/sdl/UrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::backend::UrlOpener;

class UrlOpenerTest : public testing::Test {
protected:
    fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "opener";
    fs::path note = folder / "note.txt";

    // An opener that writes down its arguments and ends with the given status.
    std::string fakeOpener(int status) {
        fs::create_directories(folder);
        const fs::path program = folder / ("open-" + std::to_string(status));
        std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << note.string() << "\"\nexit " << status
                               << "\n";
        fs::permissions(program, fs::perms::owner_all);
        return program.string();
    }
    // Waits, a while at most, until an opener started at time 0 has ended, and asks at `asked`.
    static bool failureOnceEnded(UrlOpener& opener, double asked) {
        for (int i = 0; i < 200; ++i) {
            if (opener.takeFailure(asked)) {
                return true;
            }
            if (!opener.watching(0.0)) {
                return false;  // reaped without a failure
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the opener never ended";
        return false;
    }
    std::string noted() const {
        std::ifstream in(note);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(UrlOpenerTest, NoOpenerToStartIsAFailureAtOnce) {
    UrlOpener opener((folder / "missing-opener").string());
    EXPECT_FALSE(opener.open("https://example.org/", 0.0));
    EXPECT_FALSE(opener.watching(0.0));
    EXPECT_FALSE(opener.takeFailure(0.0));
}

TEST_F(UrlOpenerTest, TheAddressIsOneArgumentThatNoShellReads) {
    UrlOpener opener(fakeOpener(0));
    const std::string url = "https://example.org/?a=$(touch injected)&b=`id`;c";
    ASSERT_TRUE(opener.open(url, 0.0));
    EXPECT_FALSE(failureOnceEnded(opener, 1.0)) << "it ended well";
    EXPECT_EQ(noted(), "1|" + url + "|");
    EXPECT_FALSE(fs::exists("injected"));
}

TEST_F(UrlOpenerTest, AnOpenerThatGivesUpSoonIsToldOnce) {
    UrlOpener opener(fakeOpener(3));
    ASSERT_TRUE(opener.open("https://example.org/", 0.0));
    EXPECT_TRUE(failureOnceEnded(opener, 1.0));
    EXPECT_FALSE(opener.takeFailure(1.0)) << "once";
    EXPECT_FALSE(opener.watching(1.0));
}

TEST_F(UrlOpenerTest, AnOpenerThatFailsLongAfterItsStartShowedThePage) {
    UrlOpener opener(fakeOpener(1));
    ASSERT_TRUE(opener.open("https://example.org/", 0.0));
    EXPECT_FALSE(failureOnceEnded(opener, UrlOpener::kWatchSeconds + 1.0)) << "a browser closed with an error";
    EXPECT_FALSE(opener.watching(UrlOpener::kWatchSeconds + 1.0)) << "nor is it watched that late";
}

}  // namespace
