/*
 * Keeps a short list of best totals in a text file and decides whether a new total replaces the
 * current run's entry or starts another. record does its work inside stored::rewrite: it parses
 * the current bytes, edits the list and hands back the new text, while read parses the same format
 * for display. The parser accepts just what the serializer writes, so a change to one needs the
 * same change in the other. The run being continued is remembered in memory alone, so a new
 * Leaderboard object starts a new run.
 */
#include "Leaderboard.h"

#include <algorithm>
#include <utility>

#include "StoredFile.h"

namespace {

// Compared byte for byte, newline included, so a file with another version number is refused as a
// whole.
constexpr std::string_view kHeader = "card-recall-leaderboard 1\n";
// Marks the file as complete: without this line the parser runs out of newlines and refuses the
// file.
constexpr std::string_view kFooter = "end\n";
constexpr const char* kFileName = "Leaderboard.scores";

// A list of ten lines is a few hundred bytes: anything this big is not ours.
constexpr std::size_t kReadLimit = 64 * 1024;

using stored::fields;
using stored::kEarliestDate;
using stored::kLatestDate;
using stored::parseNumber;

// Serials 1 to n in the order they had, when the last one reached the bound; the newest stays
// the newest. run, when it names an entry's serial, follows it.
void renumber(LeaderboardData& data, std::optional<std::uint64_t>& run) {
    // Sorts pointers, not entries, so the list itself stays best first while serials are handed
    // out by age. The pointers hold only as long as data.entries does not change size.
    std::vector<LeaderboardEntry*> byAge;
    for (LeaderboardEntry& entry : data.entries) {
        byAge.push_back(&entry);
    }
    std::sort(byAge.begin(), byAge.end(), [](const auto* a, const auto* b) { return a->serial < b->serial; });
    // Serials 5, 8 and 9 become 1, 2 and 3. If lastSerial was 9, it becomes 3 and the newest is
    // still found; if it was 12, a total that missed the list, it becomes 4, so that no entry
    // passes for the newest.
    const bool newestListed = !byAge.empty() && byAge.back()->serial == data.lastSerial;
    std::optional<std::uint64_t> renumberedRun;
    for (std::size_t i = 0; i < byAge.size(); ++i) {
        // Compared before the old serial is overwritten. A run whose entry is no longer listed
        // ends up without a serial.
        if (run && byAge[i]->serial == *run) {
            renumberedRun = i + 1;
        }
        byAge[i]->serial = i + 1;
    }
    run = renumberedRun;
    data.lastSerial = byAge.size() + (newestListed ? 0 : 1);
}

// Higher total first, then the older serial. Unique serials make this a strict order, which both
// upper_bound and the parser's order check rely on.
bool better(const LeaderboardEntry& a, const LeaderboardEntry& b) {
    return a.total != b.total ? a.total > b.total : a.serial < b.serial;
}

}  // namespace

Leaderboard::Leaderboard(std::string filePath, Clock clock) : mFilePath(std::move(filePath)), mClock(std::move(clock)) {
    if (!mClock) {
        mClock = stored::systemClock;
    }
}

// An empty folder gives an empty path, which the rest of the class takes as no storage.
std::string Leaderboard::pathInFolder(const std::string& folder) { return stored::pathIn(folder, kFileName); }

bool Leaderboard::isAvailable() const {
    // Whatever else is where the list goes (a folder, a link, a FIFO) is moved aside by record().
    return stored::folderWritable(mFilePath);
}

std::optional<LeaderboardData> Leaderboard::parseLeaderboard(std::string_view bytes) {
    if (bytes.substr(0, kHeader.size()) != kHeader) {
        return std::nullopt;
    }
    bytes.remove_prefix(kHeader.size());
    LeaderboardData data;
    bool sawLast = false;
    for (;;) {
        const std::size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            return std::nullopt;  // cut short: no footer
        }
        const std::string_view line = bytes.substr(0, newline);
        bytes.remove_prefix(newline + 1);
        // The "last" line must come first because the serials of the rows below are checked
        // against it. With "last 0" no row can pass, so the list is empty.
        if (!sawLast) {
            const auto parts = fields(line);
            if (parts.size() != 2 || parts[0] != "last" || !parseNumber(parts[1], data.lastSerial) ||
                data.lastSerial > kMaxSerial) {
                return std::nullopt;
            }
            sawLast = true;
            continue;
        }
        // The line was cut at its newline, so the footer is compared without its own.
        if (line == kFooter.substr(0, kFooter.size() - 1)) {
            break;
        }
        const auto parts = fields(line);
        LeaderboardEntry entry;
        if (parts.size() != 3 || !parseNumber(parts[0], entry.serial) || !parseNumber(parts[1], entry.total) ||
            !parseNumber(parts[2], entry.recordedAt) || entry.serial == 0 || entry.serial > data.lastSerial ||
            entry.total > kMaxTotal || entry.recordedAt < kEarliestDate || entry.recordedAt > kLatestDate ||
            data.entries.size() == kCapacity) {
            return std::nullopt;
        }
        // Written best first with unique serials; anything else was not written by us.
        if (!data.entries.empty() && !better(data.entries.back(), entry)) {
            return std::nullopt;
        }
        // The order check alone lets a repeated serial through when the totals differ: 900 and
        // then 800, both with serial 5, are in order. Two such rows would make newest and the
        // run's replacement ambiguous.
        if (std::any_of(data.entries.begin(), data.entries.end(),
                        [&](const LeaderboardEntry& e) { return e.serial == entry.serial; })) {
            return std::nullopt;
        }
        data.entries.push_back(entry);
    }
    // Bytes after the footer also mean the file is not one we wrote.
    if (!bytes.empty()) {
        return std::nullopt;
    }
    return data;
}

// Writes the entries in the order given, so they must already be best first and within the bounds,
// or the next read refuses the file.
std::string Leaderboard::serializeLeaderboard(const LeaderboardData& data) {
    std::string out(kHeader);
    out += "last " + std::to_string(data.lastSerial) + "\n";
    for (const LeaderboardEntry& entry : data.entries) {
        out += std::to_string(entry.serial) + " " + std::to_string(entry.total) + " " +
               std::to_string(entry.recordedAt) + "\n";
    }
    out += kFooter;
    return out;
}

void Leaderboard::insertEntry(LeaderboardData& data, const LeaderboardEntry& entry) {
    // The new entry may itself be the one cut: with ten entries down to 300, a total of 250 goes
    // in eleventh and is dropped again.
    data.entries.insert(std::upper_bound(data.entries.begin(), data.entries.end(), entry, better), entry);
    if (data.entries.size() > kCapacity) {
        data.entries.resize(kCapacity);
    }
}

const LeaderboardEntry* Leaderboard::newest(const LeaderboardData& data) {
    // Finds nothing when the latest total fell off the list, since lastSerial counts that total
    // too.
    for (const LeaderboardEntry& entry : data.entries) {
        if (entry.serial == data.lastSerial) {
            return &entry;
        }
    }
    return nullptr;
}

LeaderboardData Leaderboard::read() const {
    if (mFilePath.empty()) {
        return {};
    }
    // A file that cannot be read and one that does not parse both give an empty list, so a caller
    // cannot tell either from a list with no scores yet.
    const std::optional<std::string> bytes = stored::readWholeFile(mFilePath, kReadLimit);
    if (!bytes) {
        return {};
    }
    return parseLeaderboard(*bytes).value_or(LeaderboardData{});
}

bool Leaderboard::record(std::int32_t total) {
    if (!isAvailable() || total < 0 || total > kMaxTotal) {
        return false;
    }
    // The callback works on these copies; the members change only after the write has succeeded,
    // so a failed one leaves the run as it was.
    std::uint64_t serial = 0;
    std::optional<std::uint64_t> run;
    const bool written = stored::rewrite(
        mFilePath, kReadLimit, [&](const std::optional<std::string>& current) -> std::optional<std::string> {
            LeaderboardData data;
            if (current) {
                std::optional<LeaderboardData> parsed = parseLeaderboard(*current);
                if (!parsed) {
                    return std::nullopt;
                }
                data = std::move(*parsed);
            }
            // Taken afresh from the member, because renumber may change the copy.
            run = mRunSerial;
            if (data.lastSerial >= kMaxSerial) {
                renumber(data, run);
            }
            // After 300, a total of 500 in the same run removes the 300 and takes its place; a
            // following 200 is a new run and leaves the 500. The old entry goes before the new one
            // is inserted, or in a full list the run would briefly hold two places and push out
            // another run's entry. Nothing is removed if the run's entry had already dropped off.
            if (run && total >= mRunTotal) {
                std::erase_if(data.entries, [&](const LeaderboardEntry& e) { return e.serial == *run; });
            }
            // A clock set outside the years a list holds still records the total, at the nearest date.
            const LeaderboardEntry entry{data.lastSerial + 1, total, std::clamp(mClock(), kEarliestDate, kLatestDate)};
            // Advances even when the total does not make the list, so a serial is not given out
            // twice.
            data.lastSerial = entry.serial;
            insertEntry(data, entry);
            serial = entry.serial;
            return serializeLeaderboard(data);
        });
    if (!written) {
        return false;
    }
    mRunSerial = serial;
    mRunTotal = total;
    return true;
}
