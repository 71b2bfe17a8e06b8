// The host's local leaderboard: its file format, its ranking, how one challenge run's running
// totals make one entry, and what happens to a damaged or unreachable file.

#include "Leaderboard.h"
#include "LeaderboardOverlay.h"
#include "engine/services/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are. A file that is missing gives an empty string, so a comparison with
// expected contents fails without an error of its own.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is written out and closed by
// the end of the statement and the next line can already read the file.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The totals in the order of the list, for checks of the ranking that should not depend on serials
// or dates.
std::vector<std::int32_t> totals(const LeaderboardData& data) {
    std::vector<std::int32_t> out;
    for (const auto& entry : data.entries) {
        out.push_back(entry.total);
    }
    return out;
}

class LeaderboardTest : public testing::Test {
protected:
    fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "scores";
    std::string path;
    std::int64_t now = 1700000000;
    // Reads now at each call, so a test dates its next total by changing that member. It points
    // into the fixture, so boards using it must not outlive the test.
    Leaderboard::Clock clock = [this] { return now; };

    void SetUp() override {
        fs::create_directories(folder);
        // The folder is passed with a slash at its end on purpose. The first test compares the
        // result with the path made without one, so the slash must not be doubled.
        path = Leaderboard::pathInFolder(folder.string() + "/");
    }
};

TEST_F(LeaderboardTest, FileIsInTheFolderGivenAndEmptyWithoutOne) {
    EXPECT_EQ(path, (folder / "Leaderboard.scores").string());
    EXPECT_EQ(Leaderboard::pathInFolder(folder.string()), path);
    EXPECT_EQ(Leaderboard::pathInFolder(""), "");
}

TEST_F(LeaderboardTest, WrittenListReadsBackTheSame) {
    LeaderboardData data;
    data.lastSerial = 7;
    // Each entry is its serial, its total and the time it was recorded. The two totals of 900
    // stand in the order of their serials, and a total of 0 is a valid entry.
    data.entries = {{3, 900, 1700000000}, {7, 900, 1700000500}, {1, 0, 1600000000}};
    const std::string bytes = Leaderboard::serializeLeaderboard(data);
    // The exact bytes are pinned because lists already saved have to stay readable: a changed
    // layout would fail here even if writing and reading still agreed with each other.
    EXPECT_EQ(bytes, "card-recall-leaderboard 1\nlast 7\n3 900 1700000000\n7 900 1700000500\n1 0 1600000000\nend\n");
    EXPECT_EQ(Leaderboard::parseLeaderboard(bytes), data);
    EXPECT_EQ(Leaderboard::parseLeaderboard("card-recall-leaderboard 1\nlast 0\nend\n"), LeaderboardData{});
}

TEST_F(LeaderboardTest, ParserRefusesWhatItCouldNotHaveWritten) {
    const std::string head = "card-recall-leaderboard 1\nlast 5\n";
    // Together the cases spell out the format: header and version, the last serial, rows with
    // single spaces and plain decimal numbers, and a footer with nothing after it. Rows go from
    // the highest total down, equal totals by rising serial, with no serial repeated, zero or
    // above the last one, and ten rows at most.
    const std::pair<const char*, std::string> damaged[] = {
        {"empty", ""},
        {"other header", "card-recall-store 1\nlast 5\nend\n"},
        {"newer version", "card-recall-leaderboard 2\nlast 5\nend\n"},
        {"no last line", "card-recall-leaderboard 1\nend\n"},
        {"cut short", head + "5 100 1"},
        {"no footer", head + "5 100 1\n"},
        {"bytes after the footer", head + "end\nx"},
        {"worse before better", head + "1 100 1\n2 200 1\nend\n"},
        {"tie with the newer first", head + "2 100 1\n1 100 1\nend\n"},
        {"repeated serial", head + "2 200 1\n2 100 1\nend\n"},
        {"serial after the last", head + "6 100 1\nend\n"},
        {"serial zero", head + "0 100 1\nend\n"},
        {"negative total", head + "1 -5 1\nend\n"},
        {"leading zero", head + "1 0100 1\nend\n"},
        {"sign", head + "1 +100 1\nend\n"},
        {"two spaces", head + "1  100 1\nend\n"},
        {"missing field", head + "1 100\nend\n"},
        {"extra field", head + "1 100 1 1\nend\n"},
        {"total out of range", head + "1 99999999999 1\nend\n"},
        {"carriage return", head + "1 100 1\r\nend\n"},
        {"eleven entries",
         "card-recall-leaderboard 1\nlast 11\n11 11 0\n10 10 0\n9 9 0\n8 8 0\n7 7 0\n6 6 0\n5 5 0\n"
         "4 4 0\n3 3 0\n2 2 0\n1 1 0\nend\n"},
    };
    for (const auto& [name, bytes] : damaged) {
        // Refused is not the same as empty: a list with no rows parses to a value, while these
        // give none. record() depends on the difference to know what to set aside.
        EXPECT_FALSE(Leaderboard::parseLeaderboard(bytes)) << name;
    }
}

TEST_F(LeaderboardTest, KeepsTheTenBestBestFirstWithTiesInArrivalOrder) {
    // Each run from a start of its own, in no particular order.
    const std::int32_t runs[] = {300, 500, 400, 60, 400, 250, 200, 150, 100, 90, 80, 70};
    for (const std::int32_t total : runs) {
        // A new board each time keeps the totals apart. One board would take the 500 after the 300
        // as the same run and keep a single entry.
        Leaderboard board(path, clock);
        ASSERT_TRUE(board.record(total));
        ++now;
    }
    const LeaderboardData data = Leaderboard(path).read();
    // Ten entries are reached with the 90. The 80 then pushes out the 60, and the 70 is too low to
    // enter, yet recording it still succeeds and uses up serial 12.
    EXPECT_EQ(totals(data), (std::vector<std::int32_t>{500, 400, 400, 300, 250, 200, 150, 100, 90, 80}));
    EXPECT_LT(data.entries[1].serial, data.entries[2].serial) << "the older of two equal totals stays ahead";
    // The 500 was the second run, so the clock had moved on by one second.
    EXPECT_EQ(data.entries[0].recordedAt, 1700000001);
    EXPECT_EQ(data.lastSerial, 12u);
    EXPECT_EQ(Leaderboard::newest(data), nullptr) << "the latest total, 70, did not make the list: nothing is new";
}

TEST_F(LeaderboardTest, RunningTotalsOfOneRunMakeOneEntryAndALowerTotalIsANewRun) {
    Leaderboard board(path, clock);
    for (const std::int32_t total : {150, 350, 600}) {
        ASSERT_TRUE(board.record(total));
        now += 60;
    }
    LeaderboardData data = board.read();
    ASSERT_EQ(totals(data), std::vector<std::int32_t>{600});
    // Three totals a minute apart: the last one came two minutes, or 120 seconds, after the start.
    EXPECT_EQ(data.entries[0].recordedAt, 1700000120) << "dated when the run reached its total";
    ASSERT_NE(Leaderboard::newest(data), nullptr);
    EXPECT_EQ(Leaderboard::newest(data)->total, 600);

    // 200 is below 600, so it opens a new entry. The second 200 is equal, not lower, so it
    // continues that run and adds nothing.
    ASSERT_TRUE(board.record(200));  // a new run's first level
    ASSERT_TRUE(board.record(200));  // its second level scored nothing: still the same run
    data = board.read();
    EXPECT_EQ(totals(data), (std::vector<std::int32_t>{600, 200}));
    EXPECT_EQ(Leaderboard::newest(data)->total, 200);

    Leaderboard nextStart(path, clock);
    ASSERT_TRUE(nextStart.record(700)) << "a new process starts a new run, whatever the total";
    EXPECT_EQ(totals(nextStart.read()), (std::vector<std::int32_t>{700, 600, 200}));
}

TEST_F(LeaderboardTest, TwoCopiesOfTheGameKeepEachOthersEntries) {
    Leaderboard first(path, clock);
    Leaderboard second(path, clock);
    ASSERT_TRUE(first.record(100));
    ASSERT_TRUE(second.record(300));
    // The file now holds an entry that this board did not write. It has to work from the file as
    // it is now and find its own entry there, or the 300 would be lost.
    ASSERT_TRUE(first.record(250));  // continues first's run: replaces its 100, not second's 300
    EXPECT_EQ(totals(first.read()), (std::vector<std::int32_t>{300, 250}));
    for (const auto& file : fs::directory_iterator(folder)) {
        EXPECT_EQ(file.path().filename().string().find(".tmp"), std::string::npos)
            << "no temporary file is left behind: " << file.path();
    }
}

TEST_F(LeaderboardTest, DamagedListIsMovedAsideNeverOverwritten) {
    writeFile(path, "not a leaderboard\n");
    Leaderboard board(path, clock);
    // Damage reads as an empty list and the file stays as it is. Only recording, which has to
    // write in its place, moves it aside.
    EXPECT_EQ(board.read(), LeaderboardData{}) << "reading alone changes nothing";
    EXPECT_EQ(readFile(path), "not a leaderboard\n");

    ASSERT_TRUE(board.record(120));
    EXPECT_EQ(readFile(path + ".corrupt-1"), "not a leaderboard\n");
    EXPECT_EQ(totals(board.read()), std::vector<std::int32_t>{120});

    // This time the list breaks off in the middle of a row. The number 1 is taken, so it goes to
    // the next one.
    writeFile(path, "card-recall-leaderboard 1\nlast 1\n1 12");
    Leaderboard later(path, clock);
    ASSERT_TRUE(later.record(50));
    EXPECT_EQ(readFile(path + ".corrupt-1"), "not a leaderboard\n") << "an older set-aside list is kept";
    EXPECT_EQ(readFile(path + ".corrupt-2"), "card-recall-leaderboard 1\nlast 1\n1 12");
}

TEST_F(LeaderboardTest, NothingIsStoredWhereNoListCanBe) {
    writeFile(folder / "plain-file", "x");
    const std::pair<const char*, std::string> places[] = {
        {"no path", ""},
        {"no such folder", (folder / "missing" / "Leaderboard.scores").string()},
        {"folder is a file", (folder / "plain-file" / "Leaderboard.scores").string()},
    };
    // Each place has to fail in all three ways without throwing: not available, nothing recorded,
    // and an empty list when read.
    for (const auto& [name, where] : places) {
        Leaderboard board(where, clock);
        EXPECT_FALSE(board.isAvailable()) << name;
        EXPECT_FALSE(board.record(100)) << name;
        EXPECT_EQ(board.read(), LeaderboardData{}) << name;
    }

    Leaderboard good(path, clock);
    EXPECT_TRUE(good.isAvailable()) << "a folder that can be written, before the first total";
    // Refused before anything is written, which is why there is still no file afterwards.
    EXPECT_FALSE(good.record(-1)) << "a total below zero is no score";
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace

namespace {

// Names of the files set aside. A folder is listed in no particular order, so they are sorted, as
// text and not by number.
std::vector<std::string> setAside(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(folder)) {
        if (file.path().filename().string().find(".corrupt-") != std::string::npos) {
            names.push_back(file.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(LeaderboardTest, ALastSerialAtOrPastItsBoundNeverStopsTheRecording) {
    // Far past what any player reaches, one serial per won level: written only by a hand.
    writeFile(path, "card-recall-leaderboard 1\nlast 18446744073709551615\n5 300 1700000000\nend\n");
    // The last serial given is the largest 64-bit value, so counting one further would wrap round
    // to 0, a serial the parser refuses. It lies past kMaxSerial, so the whole list counts as
    // damaged.
    Leaderboard board(path, clock);
    ASSERT_TRUE(board.record(100)) << "a list that could not have been written is set aside";
    EXPECT_EQ(totals(board.read()), std::vector<std::int32_t>{100});
    EXPECT_TRUE(fs::exists(path + ".corrupt-1"));

    // At the bound itself the list is ours: the serials start again, order and newest kept.
    const std::string last = std::to_string(Leaderboard::kMaxSerial);
    writeFile(path,
              "card-recall-leaderboard 1\nlast " + last + "\n" + last + " 300 1700000000\n7 200 1700000000\nend\n");
    // The next serial would pass the bound, so the entries have to be numbered again from small
    // values in the same order: the 200, which had 7, stays below the 300, which had the bound
    // itself.
    Leaderboard atBound(path, clock);
    ASSERT_NE(Leaderboard::newest(atBound.read()), nullptr);
    ASSERT_TRUE(atBound.record(50));
    // 60 is not lower than 50, so it continues the run begun a line earlier. That works only if
    // the board still knows its own entry after the renumbering.
    ASSERT_TRUE(atBound.record(60)) << "and keeps going";
    const LeaderboardData data = atBound.read();
    EXPECT_EQ(totals(data), (std::vector<std::int32_t>{300, 200, 60}));
    EXPECT_LT(data.lastSerial, 10u);
    EXPECT_LT(data.entries[1].serial, data.entries[0].serial) << "the older entry keeps the smaller serial";
    EXPECT_EQ(Leaderboard::newest(data)->total, 60);
}

TEST_F(LeaderboardTest, ThousandsOfSetAsideListsNeitherStopTheRecordingNorPileUp) {
    // Fills every number from 1 to 9999, so the next list to be set aside has to get 10000.
    for (int n = 1; n <= 9999; ++n) {
        writeFile(path + ".corrupt-" + std::to_string(n), "old " + std::to_string(n));
    }
    writeFile(path, "damaged");
    Leaderboard board(path, clock);
    ASSERT_TRUE(board.record(100));
    EXPECT_EQ(totals(board.read()), std::vector<std::int32_t>{100});
    const std::vector<std::string> kept = setAside(folder);
    // The count includes the list just set aside. The ones removed are those with the lowest
    // numbers, so 9999 stays and 1 goes.
    EXPECT_EQ(kept.size(), engine::AtomicFile::kKeptAside) << "only the newest few are kept";
    EXPECT_EQ(readFile(path + ".corrupt-10000"), "damaged") << "the newest of all";
    EXPECT_EQ(readFile(path + ".corrupt-9999"), "old 9999");
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

TEST_F(LeaderboardTest, RowsTheGameCanNeverWriteAreRefused) {
    // Ends after the serial, so each case supplies the total and the date of one row.
    const std::string head = "card-recall-leaderboard 1\nlast 5\n5 ";
    const std::string over = std::to_string(Leaderboard::kMaxTotal + 1);
    // Both date cases sit right at the edge: 946684799 is the last second before 2000 in UTC, and
    // 253402300800 is the first second of the year 10000.
    const std::pair<const char*, std::string> rows[] = {
        {"a total past what the levels can score", over + " 1700000000"},
        {"the largest total", "2147483647 1700000000"},
        {"a date before 2000", "100 946684799"},
        {"the epoch", "100 0"},
        {"a date after 9999", "100 253402300800"},
    };
    for (const auto& [name, row] : rows) {
        EXPECT_FALSE(Leaderboard::parseLeaderboard(head + row + "\nend\n")) << name;
    }
    // The highest total is still accepted, so the limit lies exactly between kMaxTotal and the
    // next number, and record() below keeps to the same one.
    EXPECT_TRUE(Leaderboard::parseLeaderboard(head + std::to_string(Leaderboard::kMaxTotal) + " 1700000000\nend\n"));
    Leaderboard board(path, clock);
    EXPECT_FALSE(board.record(Leaderboard::kMaxTotal + 1)) << "never written either";
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(LeaderboardTest, AClockOutsideTheListsYearsWritesADateTheListReadsBack) {
    // A day before 1970, the epoch itself, and a time far beyond the year 9999. Stored as they
    // are, these dates would make the parser refuse the whole list, so record() has to bring them
    // into its range first.
    for (const std::int64_t wrong : {std::int64_t{-86400}, std::int64_t{0}, std::int64_t{400000000000}}) {
        now = wrong;
        Leaderboard board(path, clock);
        ASSERT_TRUE(board.record(100)) << wrong;
        const LeaderboardData data = Leaderboard(path).read();
        ASSERT_EQ(data.entries.size(), 1u) << "the list written with the clock at " << wrong << " reads back";
        const std::string date = LeaderboardOverlay::formatDate(data.entries[0].recordedAt);
        // Two neighbouring days are accepted because the local time zone decides on which of them
        // the stored moment falls.
        EXPECT_TRUE(date == (wrong > 0 ? "9999-12-31" : "2000-01-01") ||
                    date == (wrong > 0 ? "9999-12-30" : "2000-01-02"))
            << date;
        // The next round has to start without a list, or it would find more than the one entry it
        // expects.
        fs::remove(path);
    }
}
