#pragma once
// The player's own progress, kept beside the leaderboard in the player's folder: every challenge
// run as it ended (when, its total, the furthest level it reached and the seconds left on each
// level it won), the last kCapacity of them, and a tally of practice levels won and lost per
// difficulty. The high-scores screen draws its progress page from it (summarize).
//
// Written as the leaderboard is: every change under the folder's lock on a fresh read, the file
// replaced atomically, a damaged file (or anything else in its place) moved aside as
// ".corrupt-<n>" and never overwritten.
//
// File format (version 1), one record per line, numbers in decimal:
//     card-recall-progress 1
//     played <runs recorded ever, the ones dropped by the cap included>
//     practice <won> <lost> <won> <lost> <won> <lost>      (easy, normal, hard)
//     run <unix seconds> <total> <level reached> <seconds left on level 1> ... <on the last won>
//     ...                                                 (oldest first, at most kCapacity)
//     end
// A run lists one number of seconds per won level, so the levels it won are their count; it
// reached at least the levels it won and at most one more.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RunRecord {
    std::int64_t endedAt = 0;  // seconds since the epoch, UTC
    std::int32_t total = 0;
    std::int32_t levelReached = 0;          // the number of the last level the run played, from 1
    std::vector<std::int32_t> secondsLeft;  // one per won level, from level 1 on
    std::size_t levelsWon() const { return secondsLeft.size(); }
    bool operator==(const RunRecord&) const = default;
};

struct PracticeTally {
    std::array<std::uint32_t, 3> won{};  // by difficulty: easy, normal, hard
    std::array<std::uint32_t, 3> lost{};
    bool operator==(const PracticeTally&) const = default;
};

struct RunHistoryData {
    std::uint64_t played = 0;
    PracticeTally practice;
    std::vector<RunRecord> runs;  // oldest first
    bool operator==(const RunHistoryData&) const = default;
};

// What the progress page shows, drawn from a history.
struct ProgressSummary {
    static constexpr std::size_t kChartRuns = 30;
    static constexpr std::size_t kMedianRuns = 10;
    std::uint64_t played = 0;
    std::vector<std::int32_t> chart;            // the totals of the last kChartRuns runs, oldest first
    std::optional<std::size_t> chartBest;       // the chart's best point (the newest of equals)
    std::optional<std::int32_t> bestTotal;      // of every run kept
    std::optional<double> medianOfLastTen;      // of the last kMedianRuns runs (or all when fewer)
    std::int32_t furthestLevel = 0;             // 0: no run
    std::vector<std::int32_t> bestSecondsLeft;  // by level from 1, up to the furthest won
    bool operator==(const ProgressSummary&) const = default;
};

class RunHistory {
public:
    static constexpr std::size_t kCapacity = 1000;
    static constexpr std::int32_t kMaxTotal = 999999;
    // Far above the twelve shipped levels and the seconds any of them gives.
    static constexpr std::int32_t kMaxLevel = 999;
    static constexpr std::int32_t kMaxSeconds = 99999;
    static constexpr std::uint32_t kMaxCount = 999999999;  // a tally stops there
    static constexpr std::uint64_t kMaxPlayed = 999999999999;
    static constexpr int kDifficulties = 3;
    using Clock = std::function<std::int64_t()>;

    // filePath empty: nothing is stored and the history stays empty. clock empty: the system's.
    explicit RunHistory(std::string filePath, Clock clock = {});

    // The file "Progress.history" in a per-user folder (which may end in '/'); empty when the
    // folder is.
    static std::string pathInFolder(const std::string& folder);
    bool isAvailable() const;

    // Records a run that ended now. False (the file untouched) when it could not be stored or
    // the run is not one the game can play (values past the bounds, reached below the won).
    bool recordRun(std::int32_t total, std::int32_t levelReached, const std::vector<std::int32_t>& secondsLeft);
    // Counts one practice level of difficulty 0 to 2; false for another difficulty.
    bool recordPractice(int difficulty, bool won);

    // The history as stored now; empty when there is none or it cannot be read.
    RunHistoryData read() const;
    const std::string& filePath() const { return mFilePath; }

    static std::optional<RunHistoryData> parse(std::string_view bytes);
    static std::string serialize(const RunHistoryData& data);
    // Adds the run, dropping the oldest past kCapacity.
    static void addRun(RunHistoryData& data, RunRecord run);
    static bool isValid(const RunRecord& run);

    static ProgressSummary summarize(const RunHistoryData& data);

private:
    bool change(const std::function<void(RunHistoryData&)>& edit);

    std::string mFilePath;
    Clock mClock;
};
