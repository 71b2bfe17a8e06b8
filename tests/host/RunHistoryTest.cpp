// The progress history beside the leaderboard: its file format, its cap, what happens to a
// damaged file, and the figures the progress page draws from it.

#include "RunHistory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they lie on disk, so they can be compared exactly. A file that
// cannot be opened reads as an empty string, not as an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// caller goes on. An existing file is replaced.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The time comes last here but first in RunRecord. Its default is the fixture's starting `now`, so
// a run recorded through the clock at that time compares equal without naming it.
RunRecord run(std::int32_t total, std::int32_t reached, std::vector<std::int32_t> seconds,
              std::int64_t at = 1700000000) {
    return RunRecord{at, total, reached, std::move(seconds)};
}

// Runs of those totals, each having won one level with a tenth of its total in seconds.
RunHistoryData historyOf(const std::vector<std::int32_t>& totals) {
    RunHistoryData data;
    for (const std::int32_t total : totals) {
        // Whole-number division: a total of 15 gives 1 second, a total of 0 gives 0. One level won
        // and level 2 reached keeps the record valid.
        RunHistory::addRun(data, run(total, 2, {total / 10}));
    }
    return data;
}

class RunHistoryTest : public testing::Test {
protected:
    // XDG_DATA_HOME must be set before a fixture is built, since a path cannot be made from the
    // null that getenv returns otherwise.
    fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "progress";
    std::string path;
    std::int64_t now = 1700000000;
    // Reads `now` at the moment of the call, so a test moves time on for an already built history
    // by assigning to `now`.
    RunHistory::Clock clock = [this] { return now; };

    void SetUp() override {
        // The test's own name keeps its files apart from those of its neighbours. Clearing the
        // folder first matters: a history or a .corrupt-1 left by an earlier run would change what
        // the tests find.
        folder /= testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = RunHistory::pathInFolder(folder.string());
    }
};

TEST_F(RunHistoryTest, WrittenHistoryReadsBackTheSame) {
    EXPECT_EQ(path, (folder / "Progress.history").string());
    EXPECT_EQ(RunHistory::pathInFolder(""), "");
    RunHistoryData data;
    // Far more than the three runs kept below, which is valid: `played` may exceed the runs held
    // but not fall short of them.
    data.played = 1204;
    data.practice.won = {3, 0, 1};
    // The practice line pairs the figures by difficulty, won before lost: 3 1, then 0 2, then 1
    // 999999999. The last is the largest count the parser takes; 1000000000 is refused in the next
    // test.
    data.practice.lost = {1, 2, 999999999};
    data.runs = {run(0, 1, {}, 1600000000), run(470, 3, {20, 17, 10}), run(120, 2, {12}, 1700000500)};
    const std::string bytes = RunHistory::serialize(data);
    EXPECT_EQ(bytes,
              "card-recall-progress 1\nplayed 1204\npractice 3 1 0 2 1 999999999\nrun 1600000000 0 1\n"
              "run 1700000000 470 3 20 17 10\nrun 1700000500 120 2 12\nend\n");
    EXPECT_EQ(RunHistory::parse(bytes), data);
    EXPECT_EQ(RunHistory::parse("card-recall-progress 1\nplayed 0\npractice 0 0 0 0 0 0\nend\n"), RunHistoryData{});
}

TEST_F(RunHistoryTest, ParserRefusesWhatItCouldNotHaveWritten) {
    // A valid beginning, so that in the cases built on it the refusal comes from what is appended.
    // Five played leaves room for the one run they add.
    const std::string head = "card-recall-progress 1\nplayed 5\npractice 0 0 0 0 0 0\n";
    // The level reached must equal the number of seconds figures or be one more: with one figure,
    // 1 or 2 would pass and 3 does not. In "cut short" the seconds 12 have become 1, still a valid
    // figure, so the missing line end and footer are what give the damage away.
    const std::pair<const char*, std::string> damaged[] = {
        {"empty", ""},
        {"the leaderboard's header", "card-recall-leaderboard 1\nplayed 5\npractice 0 0 0 0 0 0\nend\n"},
        {"newer version", "card-recall-progress 2\nplayed 5\npractice 0 0 0 0 0 0\nend\n"},
        {"no played line", "card-recall-progress 1\npractice 0 0 0 0 0 0\nend\n"},
        {"no practice line", "card-recall-progress 1\nplayed 5\nend\n"},
        {"practice short of a figure", "card-recall-progress 1\nplayed 5\npractice 0 0 0 0 0\nend\n"},
        {"practice past its bound", "card-recall-progress 1\nplayed 5\npractice 1000000000 0 0 0 0 0\nend\n"},
        {"cut short", head + "run 1700000000 120 2 1"},
        {"no footer", head + "run 1700000000 120 2 12\n"},
        {"bytes after the footer", head + "end\nx"},
        {"fewer played than kept",
         "card-recall-progress 1\nplayed 0\npractice 0 0 0 0 0 0\n"
         "run 1700000000 120 2 12\nend\n"},
        {"a run without its level", head + "run 1700000000 120\nend\n"},
        {"reached below the levels won", head + "run 1700000000 120 1 5 7\nend\n"},
        {"reached two past the levels won", head + "run 1700000000 120 3 5\nend\n"},
        {"level 0", head + "run 1700000000 0 0\nend\n"},
        {"negative seconds", head + "run 1700000000 120 2 -5\nend\n"},
        {"seconds past the bound", head + "run 1700000000 120 2 100000\nend\n"},
        {"total past the bound", head + "run 1700000000 1000000 2 12\nend\n"},
        {"a date before 2000", head + "run 12 120 2 12\nend\n"},
        {"leading zero", head + "run 1700000000 0120 2 12\nend\n"},
        {"double space", head + "run 1700000000  120 2 12\nend\n"},
        {"carriage return", head + "run 1700000000 120 2 12\r\nend\n"},
        {"another record", head + "runs 1700000000 120 2 12\nend\n"},
    };
    for (const auto& [what, bytes] : damaged) {
        EXPECT_EQ(RunHistory::parse(bytes), std::nullopt) << what;
    }
}

TEST_F(RunHistoryTest, RecordsRunsAndPracticeAndKeepsTheLastThousandRuns) {
    RunHistory history(path, clock);
    ASSERT_TRUE(history.isAvailable());
    ASSERT_TRUE(history.recordRun(370, 3, {20, 17}));
    // Gives the second run a time of its own, 1700000060, which shows that the clock is asked
    // again for each record.
    now += 60;
    ASSERT_TRUE(history.recordRun(0, 1, {}));
    ASSERT_TRUE(history.recordPractice(2, false));
    ASSERT_TRUE(history.recordPractice(2, true));
    ASSERT_TRUE(history.recordPractice(0, true));
    const RunHistoryData data = history.read();
    EXPECT_EQ(data.runs, (std::vector<RunRecord>{run(370, 3, {20, 17}), run(0, 1, {}, 1700000060)}));
    // Two runs and three practice rounds: practice does not count as played.
    EXPECT_EQ(data.played, 2u);
    EXPECT_EQ(data.practice.won, (std::array<std::uint32_t, 3>{1, 0, 1}));
    EXPECT_EQ(data.practice.lost, (std::array<std::uint32_t, 3>{0, 0, 1}));

    // A full history on disk: the next run pushes out the oldest, and the count goes on.
    RunHistoryData full;
    // Totals count up from 0, so a run's total tells its age: once the oldest is pushed out, the
    // front must hold 1.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(RunHistory::kCapacity); ++i) {
        RunHistory::addRun(full, run(i, 1, {}));
    }
    // Replaces the file under a history that is already open. The next record has to build on what
    // the disk holds now, not on the two runs recorded before.
    writeFile(path, RunHistory::serialize(full));
    ASSERT_TRUE(history.recordRun(5000, 2, {500}));
    const RunHistoryData capped = history.read();
    ASSERT_EQ(capped.runs.size(), RunHistory::kCapacity);
    EXPECT_EQ(capped.runs.front().total, 1) << "the oldest run went";
    EXPECT_EQ(capped.runs.back().total, 5000);
    EXPECT_EQ(capped.played, RunHistory::kCapacity + 1);
}

TEST_F(RunHistoryTest, RunsTheGameCannotPlayAndUnknownDifficultiesAreRefused) {
    RunHistory history(path, clock);
    // Five runs, each breaking one rule: a negative total, a total past the maximum, level 0,
    // level 1 reached with two levels won, and negative seconds.
    EXPECT_FALSE(history.recordRun(-1, 1, {}));
    EXPECT_FALSE(history.recordRun(RunHistory::kMaxTotal + 1, 1, {}));
    EXPECT_FALSE(history.recordRun(100, 0, {}));
    EXPECT_FALSE(history.recordRun(100, 1, {4, 6}));
    EXPECT_FALSE(history.recordRun(100, 2, {-4}));
    EXPECT_FALSE(history.recordPractice(3, true));
    EXPECT_FALSE(history.recordPractice(-1, true));
    EXPECT_FALSE(fs::exists(path)) << "nothing refused was written";
    // The run itself is valid; it is refused because an empty path leaves no file to write to.
    EXPECT_FALSE(RunHistory("", clock).recordRun(100, 1, {}));

    now = 5;  // a clock before the years the file holds still records, at the earliest date
    ASSERT_TRUE(history.recordRun(100, 1, {}));
    // Reading the run back proves the date was raised: the parser refuses a file whose run is
    // dated before 2000.
    EXPECT_EQ(history.read().runs.size(), 1u);
}

TEST_F(RunHistoryTest, DamagedHistoryIsMovedAsideNeverOverwritten) {
    writeFile(path, "card-recall-progress 1\nplayed 3\npractice 0 0");
    RunHistory history(path, clock);
    EXPECT_EQ(history.read(), RunHistoryData{}) << "reading alone changes nothing";
    // The first write is what moves the damaged file aside. The new history then starts from
    // nothing, so this win is its first.
    ASSERT_TRUE(history.recordPractice(1, true));
    EXPECT_EQ(readFile(path + ".corrupt-1"), "card-recall-progress 1\nplayed 3\npractice 0 0");
    EXPECT_EQ(history.read().practice.won[1], 1u);

    // The last record left a good file at this path, and a directory cannot be created over it.
    fs::remove(path);
    fs::create_directory(path);  // a folder where the file goes
    ASSERT_TRUE(history.recordRun(100, 1, {}));
    // The number goes up because .corrupt-1 is taken, so the earlier damaged copy survives. A
    // directory is moved aside just as a file is.
    EXPECT_TRUE(fs::is_directory(path + ".corrupt-2"));
    EXPECT_EQ(history.read().runs.size(), 1u);
}

TEST(ProgressSummary, FiguresOfAHistory) {
    // The expected figures stand in this order: runs played, totals on the chart, index of the
    // best bar in the chart, best total of all, median, furthest level reached, best seconds by
    // level.
    struct Case {
        const char* what;
        RunHistoryData history;
        ProgressSummary expected;
    };
    std::vector<std::int32_t> forty;
    for (std::int32_t i = 1; i <= 40; ++i) {
        forty.push_back(i == 5 ? 9990 : i * 10);  // the best of all is older than the chart
    }
    // Totals 110 to 400. The chart's best is therefore 400 at index 29, while the best of all
    // stays 9990. The median covers the last ten runs, 310 to 400: (350 + 360) / 2 = 355.
    std::vector<std::int32_t> lastThirty(forty.end() - 30, forty.end());
    RunHistoryData levels;
    RunHistory::addRun(levels, run(470, 3, {20, 17, 10}));
    RunHistory::addRun(levels, run(300, 2, {30}));
    // The largest seconds count as best: level 1 has 20, 30 and 15, giving 30; level 2 has 17 and
    // 20, giving 20; level 3 has 10 and 16, giving 16. The median of 470, 300 and 510 is 470.
    RunHistory::addRun(levels, run(510, 4, {15, 20, 16}));
    const Case cases[] = {
        {"no runs", {}, {}},
        {"one run of nothing", historyOf({0}), {1, {0}, 0, 0, 0.0, 2, {0}}},
        {"odd count: the middle one", historyOf({50, 10, 30}), {3, {50, 10, 30}, 0, 50, 30.0, 2, {5}}},
        {"even count: between the middle two", historyOf({40, 10, 30, 20}), {4, {40, 10, 30, 20}, 0, 40, 25.0, 2, {4}}},
        {"a half", historyOf({15, 10}), {2, {15, 10}, 0, 15, 12.5, 2, {1}}},
        {"equal bests: the newest is marked", historyOf({70, 20, 70, 10}), {4, {70, 20, 70, 10}, 2, 70, 45.0, 2, {7}}},
        {"forty runs: the chart holds thirty, the median ten",
         historyOf(forty),
         {40, lastThirty, 29, 9990, 355.0, 2, {999}}},
        {"each level's best seconds, the furthest level reached",
         levels,
         {3, {470, 300, 510}, 2, 510, 470.0, 4, {30, 20, 16}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunHistory::summarize(c.history), c.expected) << c.what;
    }
    RunHistoryData counted = historyOf({10});
    counted.played = 1500;  // runs past the cap still count as played
    EXPECT_EQ(RunHistory::summarize(counted).played, 1500u);
}

}  // namespace
