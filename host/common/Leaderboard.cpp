#include "Leaderboard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>
#include <utility>

#include "engine/services/AtomicFile.h"

namespace {

constexpr std::string_view kHeader = "card-recall-leaderboard 1\n";
constexpr std::string_view kFooter = "end\n";
constexpr const char* kFileName = "Leaderboard.scores";

template <typename T>
bool parseNumber(std::string_view text, T& out) {
    // Plain decimal digits only: no sign, no leading zeros but "0" itself, nothing after.
    if (text.empty() || (text.size() > 1 && text[0] == '0') || text[0] == '-' || text[0] == '+') {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The fields of one line, split at single spaces; empty fields make the line invalid.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        out.push_back(line.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos) {
            return out;
        }
        start = space + 1;
    }
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    // O_NONBLOCK: a FIFO put in the list's place must not hang the game in open(); the
    // regular-file check below then refuses it, as it refuses a folder. O_NOFOLLOW: a link is
    // not the list either.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.emplace();
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                bytes.reset();
                break;
            }
            if (count == 0) {
                break;
            }
            bytes->append(buffer, static_cast<std::size_t>(count));
            // A list of ten lines is a few hundred bytes: anything this big is not ours.
            if (bytes->size() > 64 * 1024) {
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

// The dates a list can hold, in seconds since the epoch: from 2000-01-02 to 9999-12-30 UTC, a
// day inside the years shown, so that every time zone draws a date of four digits from 2000.
constexpr std::int64_t kEarliestDate = 946771200;
constexpr std::int64_t kLatestDate = 253402214399;

// Serials 1 to n in the order they had, when the last one reached the bound; the newest stays
// the newest. run, when it names an entry's serial, follows it.
void renumber(LeaderboardData& data, std::optional<std::uint64_t>& run) {
    std::vector<LeaderboardEntry*> byAge;
    for (LeaderboardEntry& entry : data.entries) {
        byAge.push_back(&entry);
    }
    std::sort(byAge.begin(), byAge.end(), [](const auto* a, const auto* b) { return a->serial < b->serial; });
    const bool newestListed = !byAge.empty() && byAge.back()->serial == data.lastSerial;
    std::optional<std::uint64_t> renumberedRun;
    for (std::size_t i = 0; i < byAge.size(); ++i) {
        if (run && byAge[i]->serial == *run) {
            renumberedRun = i + 1;
        }
        byAge[i]->serial = i + 1;
    }
    run = renumberedRun;
    data.lastSerial = byAge.size() + (newestListed ? 0 : 1);
}

bool better(const LeaderboardEntry& a, const LeaderboardEntry& b) {
    return a.total != b.total ? a.total > b.total : a.serial < b.serial;
}

}  // namespace

Leaderboard::Leaderboard(std::string filePath, Clock clock) : mFilePath(std::move(filePath)), mClock(std::move(clock)) {
    if (!mClock) {
        mClock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    }
}

std::string Leaderboard::pathInFolder(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    return folder + (folder.back() == '/' ? "" : "/") + kFileName;
}

bool Leaderboard::isAvailable() const {
    if (mFilePath.empty()) {
        return false;
    }
    struct stat folder {};
    const std::string parent = engine::AtomicFile::folderOf(mFilePath);
    if (::stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        ::access(parent.c_str(), W_OK | X_OK) != 0) {
        return false;
    }
    // Whatever else is where the list goes (a folder, a link, a FIFO) is moved aside by record().
    return true;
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
        if (!sawLast) {
            const auto parts = fields(line);
            if (parts.size() != 2 || parts[0] != "last" || !parseNumber(parts[1], data.lastSerial) ||
                data.lastSerial > kMaxSerial) {
                return std::nullopt;
            }
            sawLast = true;
            continue;
        }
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
        if (std::any_of(data.entries.begin(), data.entries.end(),
                        [&](const LeaderboardEntry& e) { return e.serial == entry.serial; })) {
            return std::nullopt;
        }
        data.entries.push_back(entry);
    }
    if (!bytes.empty()) {
        return std::nullopt;
    }
    return data;
}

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
    data.entries.insert(std::upper_bound(data.entries.begin(), data.entries.end(), entry, better), entry);
    if (data.entries.size() > kCapacity) {
        data.entries.resize(kCapacity);
    }
}

const LeaderboardEntry* Leaderboard::newest(const LeaderboardData& data) {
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
    const std::optional<std::string> bytes = readWholeFile(mFilePath);
    if (!bytes) {
        return {};
    }
    return parseLeaderboard(*bytes).value_or(LeaderboardData{});
}

bool Leaderboard::record(std::int32_t total) {
    if (!isAvailable() || total < 0 || total > kMaxTotal) {
        return false;
    }
    // Read, merge and write under the folder's lock: another copy of the game waits its turn.
    const engine::AtomicFile::Lock lock = engine::AtomicFile::lockFolderOf(mFilePath);
    if (!lock) {
        return false;
    }
    LeaderboardData data;
    if (pathExists(mFilePath)) {
        const std::optional<std::string> bytes = readWholeFile(mFilePath);
        std::optional<LeaderboardData> parsed;
        if (bytes) {
            parsed = parseLeaderboard(*bytes);
        }
        if (parsed) {
            data = std::move(*parsed);
        } else if (engine::AtomicFile::setAside(lock, mFilePath).empty()) {
            return false;  // never write over a list that may still be the player's
        }
    }
    if (data.lastSerial >= kMaxSerial) {
        renumber(data, mRunSerial);
    }
    if (mRunSerial && total >= mRunTotal) {
        std::erase_if(data.entries, [&](const LeaderboardEntry& e) { return e.serial == *mRunSerial; });
    }
    // A clock set outside the years a list holds still records the total, at the nearest date.
    const LeaderboardEntry entry{data.lastSerial + 1, total, std::clamp(mClock(), kEarliestDate, kLatestDate)};
    data.lastSerial = entry.serial;
    insertEntry(data, entry);
    if (!engine::AtomicFile::writeLocked(lock, mFilePath, serializeLeaderboard(data))) {
        return false;
    }
    mRunSerial = entry.serial;
    mRunTotal = total;
    return true;
}
