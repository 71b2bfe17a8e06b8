/*
 * Keeps the history of challenge runs and the practice tally in a small text file, and works out
 * the progress figures from it. Each record call goes through change, which parses the current
 * bytes, edits the data in memory and serializes the whole of it again. parse and serialize must
 * agree on the format, and isValid guards both the runs read and the runs recorded. read turns a
 * missing or damaged file into an empty history, while change does not edit one it cannot parse.
 */
#include "RunHistory.h"

#include <algorithm>
#include <utility>

#include "StoredFile.h"

namespace {

// parse compares this line whole, so altering it makes files already written unreadable: read then
// shows an empty history and change refuses to edit them.
constexpr std::string_view kHeader = "card-recall-progress 1\n";
constexpr std::string_view kFooter = "end";
constexpr const char* kFileName = "Progress.history";
// A thousand runs of twelve levels are some 60 KB; anything far bigger is not ours.
constexpr std::size_t kReadLimit = 512 * 1024;

using stored::fields;
using stored::parseNumber;

// The line holds a won and lost pair for each difficulty: difficulty 1 takes parts 3 and 4. The
// exact size check keeps these indexes in range.
std::optional<PracticeTally> parsePractice(std::string_view line) {
    const auto parts = fields(line);
    if (parts.size() != 1 + 2 * RunHistory::kDifficulties || parts[0] != "practice") {
        return std::nullopt;
    }
    PracticeTally tally;
    for (int i = 0; i < RunHistory::kDifficulties; ++i) {
        if (!parseNumber(parts[1 + 2 * i], tally.won[i]) || !parseNumber(parts[2 + 2 * i], tally.lost[i]) ||
            tally.won[i] > RunHistory::kMaxCount || tally.lost[i] > RunHistory::kMaxCount) {
            return std::nullopt;
        }
    }
    return tally;
}

// "run T 900 3 40 25" is a run ended at T with total 900 that reached level 3, having won two
// levels with 40 and 25 seconds left. The size test must come first, since parts.size() - 4 is
// unsigned and would wrap on a shorter line.
std::optional<RunRecord> parseRun(std::string_view line) {
    const auto parts = fields(line);
    RunRecord run;
    if (parts.size() < 4 || parts[0] != "run" || !parseNumber(parts[1], run.endedAt) ||
        !parseNumber(parts[2], run.total) || !parseNumber(parts[3], run.levelReached) ||
        parts.size() - 4 > static_cast<std::size_t>(RunHistory::kMaxLevel)) {
        return std::nullopt;
    }
    for (std::size_t i = 4; i < parts.size(); ++i) {
        std::int32_t seconds = 0;
        if (!parseNumber(parts[i], seconds)) {
            return std::nullopt;
        }
        run.secondsLeft.push_back(seconds);
    }
    return RunHistory::isValid(run) ? std::optional<RunRecord>(std::move(run)) : std::nullopt;
}

}  // namespace

RunHistory::RunHistory(std::string filePath, Clock clock) : mFilePath(std::move(filePath)), mClock(std::move(clock)) {
    // Calling an empty std::function throws, so a missing clock is replaced here, before recordRun
    // can use it.
    if (!mClock) {
        mClock = stored::systemClock;
    }
}

std::string RunHistory::pathInFolder(const std::string& folder) { return stored::pathIn(folder, kFileName); }

bool RunHistory::isAvailable() const { return stored::folderWritable(mFilePath); }

// The level reached is the last one won or the one after it: three wins allow level 3 or 4, and no
// wins allow only level 1.
bool RunHistory::isValid(const RunRecord& run) {
    const auto won = static_cast<std::int64_t>(run.secondsLeft.size());
    return run.endedAt >= stored::kEarliestDate && run.endedAt <= stored::kLatestDate && run.total >= 0 &&
           run.total <= kMaxTotal && run.levelReached >= 1 && run.levelReached <= kMaxLevel &&
           run.levelReached >= won && run.levelReached <= won + 1 &&
           std::all_of(run.secondsLeft.begin(), run.secondsLeft.end(),
                       [](std::int32_t s) { return s >= 0 && s <= kMaxSeconds; });
}

// Accepts a file whole or not at all: one bad line, a missing footer, bytes after the footer or
// more than kCapacity runs reject everything.
std::optional<RunHistoryData> RunHistory::parse(std::string_view bytes) {
    if (bytes.substr(0, kHeader.size()) != kHeader) {
        return std::nullopt;
    }
    bytes.remove_prefix(kHeader.size());
    RunHistoryData data;
    const auto playedLine = stored::takeLine(bytes);
    const auto played = playedLine ? fields(*playedLine) : std::vector<std::string_view>{};
    if (played.size() != 2 || played[0] != "played" || !parseNumber(played[1], data.played) ||
        data.played > kMaxPlayed) {
        return std::nullopt;
    }
    const auto practiceLine = stored::takeLine(bytes);
    std::optional<PracticeTally> practice = practiceLine ? parsePractice(*practiceLine) : std::nullopt;
    if (!practice) {
        return std::nullopt;
    }
    data.practice = *practice;
    for (;;) {
        const auto line = stored::takeLine(bytes);
        if (!line) {
            return std::nullopt;  // cut short: no footer
        }
        if (*line == kFooter) {
            break;
        }
        std::optional<RunRecord> run = parseRun(*line);
        if (!run || data.runs.size() == kCapacity) {
            return std::nullopt;
        }
        data.runs.push_back(std::move(*run));
    }
    // Every run kept was played: a count below them was not written by us.
    if (!bytes.empty() || data.played < data.runs.size()) {
        return std::nullopt;
    }
    return data;
}

// Writes the lines in the order parse reads them, oldest run first. The footer is what lets parse
// tell a complete file from one cut short.
std::string RunHistory::serialize(const RunHistoryData& data) {
    std::string out(kHeader);
    out += "played " + std::to_string(data.played) + "\npractice";
    for (int i = 0; i < kDifficulties; ++i) {
        out += " " + std::to_string(data.practice.won[i]) + " " + std::to_string(data.practice.lost[i]);
    }
    out += "\n";
    for (const RunRecord& run : data.runs) {
        out += "run " + std::to_string(run.endedAt) + " " + std::to_string(run.total) + " " +
               std::to_string(run.levelReached);
        for (const std::int32_t seconds : run.secondsLeft) {
            out += " " + std::to_string(seconds);
        }
        out += "\n";
    }
    out += kFooter;
    out += "\n";
    return out;
}

void RunHistory::addRun(RunHistoryData& data, RunRecord run) {
    data.runs.push_back(std::move(run));
    if (data.runs.size() > kCapacity) {
        // Drops the oldest runs from the front, which keeps the newest kCapacity.
        data.runs.erase(data.runs.begin(), data.runs.end() - kCapacity);
    }
    // size() - 1 is the least number of runs played before this one. With played at 3 but five
    // runs already kept, the result is max(3, 5) + 1 = 6, so the count does not fall below the
    // runs kept, which parse would reject.
    data.played = std::min(std::max<std::uint64_t>(data.played, data.runs.size() - 1) + 1, kMaxPlayed);
}

RunHistoryData RunHistory::read() const {
    if (mFilePath.empty()) {
        return {};
    }
    const std::optional<std::string> bytes = stored::readWholeFile(mFilePath, kReadLimit);
    return bytes ? parse(*bytes).value_or(RunHistoryData{}) : RunHistoryData{};
}

bool RunHistory::change(const std::function<void(RunHistoryData&)>& edit) {
    if (!isAvailable()) {
        return false;
    }
    // Without current content the edit starts from an empty history. Content that does not parse
    // ends with no new bytes before edit is run, so an unreadable file is not treated as an empty
    // one.
    return stored::rewrite(mFilePath, kReadLimit,
                           [&](const std::optional<std::string>& current) -> std::optional<std::string> {
                               RunHistoryData data;
                               if (current) {
                                   std::optional<RunHistoryData> parsed = parse(*current);
                                   if (!parsed) {
                                       return std::nullopt;
                                   }
                                   data = std::move(*parsed);
                               }
                               edit(data);
                               return serialize(data);
                           });
}

bool RunHistory::recordRun(std::int32_t total, std::int32_t levelReached,
                           const std::vector<std::int32_t>& secondsLeft) {
    // The clamp keeps a badly set clock from costing the player the run, as isValid refuses dates
    // outside these limits.
    RunRecord run{std::clamp(mClock(), stored::kEarliestDate, stored::kLatestDate), total, levelReached, secondsLeft};
    if (!isValid(run)) {
        return false;
    }
    return change([&](RunHistoryData& data) { addRun(data, run); });
}

bool RunHistory::recordPractice(int difficulty, bool won) {
    // difficulty indexes the tally's arrays, so it is checked before the edit.
    if (difficulty < 0 || difficulty >= kDifficulties) {
        return false;
    }
    return change([&](RunHistoryData& data) {
        std::uint32_t& count = won ? data.practice.won[difficulty] : data.practice.lost[difficulty];
        count = std::min(count + 1, kMaxCount);
    });
}

ProgressSummary RunHistory::summarize(const RunHistoryData& data) {
    ProgressSummary summary;
    summary.played = data.played;
    const std::vector<RunRecord>& runs = data.runs;
    // Taking the smaller count first keeps the unsigned subtraction from wrapping; with fewer runs
    // than the chart holds, it starts at 0.
    const std::size_t chartStart = runs.size() - std::min(runs.size(), ProgressSummary::kChartRuns);
    for (std::size_t i = chartStart; i < runs.size(); ++i) {
        const std::int32_t total = runs[i].total;
        // On equal totals the later run is marked: 300, 500, 500 marks index 2. chart.size() is
        // the index this total takes in the push below.
        if (!summary.chartBest || total >= summary.chart[*summary.chartBest]) {
            summary.chartBest = summary.chart.size();
        }
        summary.chart.push_back(total);
    }
    std::vector<std::int32_t> recent;
    for (std::size_t i = runs.size() - std::min(runs.size(), ProgressSummary::kMedianRuns); i < runs.size(); ++i) {
        recent.push_back(runs[i].total);
    }
    if (!recent.empty()) {
        std::sort(recent.begin(), recent.end());
        const std::size_t mid = recent.size() / 2;
        // An odd count has a middle value; an even one averages the middle two, so 10, 15, 20, 40
        // gives 17.5. Dividing by 2.0 keeps the half.
        summary.medianOfLastTen = recent.size() % 2 == 1 ? recent[mid] : (recent[mid - 1] + recent[mid]) / 2.0;
    }
    // These figures cover every run kept, not just the charted ones, so bestTotal can exceed the
    // chart's best.
    for (const RunRecord& run : runs) {
        summary.bestTotal = std::max(summary.bestTotal.value_or(run.total), run.total);
        summary.furthestLevel = std::max(summary.furthestLevel, run.levelReached);
        if (run.secondsLeft.size() > summary.bestSecondsLeft.size()) {
            // Filling with 0 is harmless because valid seconds are never negative. Runs with 40,
            // 10 and 25, 30, 5 seconds left give 40, 30, 5.
            summary.bestSecondsLeft.resize(run.secondsLeft.size(), 0);
        }
        for (std::size_t level = 0; level < run.secondsLeft.size(); ++level) {
            summary.bestSecondsLeft[level] = std::max(summary.bestSecondsLeft[level], run.secondsLeft[level]);
        }
    }
    return summary;
}
