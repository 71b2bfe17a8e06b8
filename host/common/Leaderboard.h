#pragma once
// The host's local leaderboard: the ten best challenge totals with the dates they were reached,
// kept in one small text file in the player's own folder. The desktop host and a browser host
// share it; the game only ever hands the host a running total (through its native getScore),
// and this class decides what that total means for the list.
//
// A challenge run reports its running total after every won level, so one run would fill the
// list with its own partial totals. A total that continues the run this leaderboard recorded
// last (not lower than that run's last total) therefore replaces that run's entry instead of
// adding one; a lower total is a new run. A new run whose first level alone beats the whole of
// the previous run is the one case this reads wrongly: the two runs then share one entry, the
// higher total.
//
// Every change is made under the folder's lock, on a fresh read of the file, and written by
// replacing the file atomically, so two copies of the game running at once never lose each
// other's entries and a crash never leaves half a file. A file that cannot be read, and anything
// else in the list's place (a folder, a link, a FIFO), is moved aside (".corrupt-<n>", the newest
// few kept) before anything is written, never overwritten; it is never waited on either.
//
// File format (version 1), one record per line, numbers in decimal:
//     card-recall-leaderboard 1
//     last <serial of the latest total recorded>
//     <serial> <total> <unix seconds>      (at most ten lines, best first)
//     end
// Serials are at most kMaxSerial, totals at most kMaxTotal, and dates within the years 2000 to
// 9999: a row past them could not have been written, and the file is refused as damaged.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LeaderboardEntry {
    std::uint64_t serial = 0;  // grows with every recorded total; the newest is the largest
    std::int32_t total = 0;
    std::int64_t recordedAt = 0;  // seconds since the epoch, UTC
    bool operator==(const LeaderboardEntry&) const = default;
};

struct LeaderboardData {
    std::uint64_t lastSerial = 0;           // the latest total recorded, whether or not it made the list
    std::vector<LeaderboardEntry> entries;  // best first; ties keep the older entry first
    bool operator==(const LeaderboardData&) const = default;
};

class Leaderboard {
public:
    static constexpr std::size_t kCapacity = 10;
    // The largest total stored. Twelve shipped levels score a few thousand points at most; the
    // bound is far above that and still fits the panel's column.
    static constexpr std::int32_t kMaxTotal = 999999;
    // The largest serial: one is used per won level, so no player comes near it.
    static constexpr std::uint64_t kMaxSerial = 1000000000000000;
    using Clock = std::function<std::int64_t()>;

    // filePath empty: nothing can be stored and the list stays empty. clock empty: the system's.
    explicit Leaderboard(std::string filePath, Clock clock = {});

    // The file "Leaderboard.scores" in a per-user folder (which may end in '/'); empty when the
    // folder is.
    static std::string pathInFolder(const std::string& folder);

    // True when a total can be stored: the folder exists and can be written.
    bool isAvailable() const;

    // Records a total reached now (a clock outside the list's years gives the nearest date it
    // holds). False (the file untouched) when it could not be stored, or is over kMaxTotal.
    bool record(std::int32_t total);

    // The list as stored now; empty when there is none or it cannot be read.
    LeaderboardData read() const;
    // The entry of the latest total recorded, when that total made the list.
    static const LeaderboardEntry* newest(const LeaderboardData& data);

    const std::string& filePath() const { return mFilePath; }

    // The file format on its own. parseLeaderboard refuses (nullopt) anything serializeLeaderboard
    // could not have written, truncated files included.
    static std::optional<LeaderboardData> parseLeaderboard(std::string_view bytes);
    static std::string serializeLeaderboard(const LeaderboardData& data);
    // Adds the entry and keeps the best kCapacity, best first, ties oldest first.
    static void insertEntry(LeaderboardData& data, const LeaderboardEntry& entry);

private:
    std::string mFilePath;
    Clock mClock;
    // The run recorded last by this leaderboard: its entry's serial and its total.
    std::optional<std::uint64_t> mRunSerial;
    std::int32_t mRunTotal = 0;
};
