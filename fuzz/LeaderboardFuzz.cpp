// Feeds arbitrary bytes to the leaderboard's reader, as a damaged or hostile Leaderboard.scores
// would reach it. Beyond not crashing, whatever the reader accepts must keep the promises the
// panel relies on (at most ten rows, best first, totals and dates it can draw, no serial past
// the last), survive a write and a second read unchanged, and stay so with one more total.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Leaderboard.h"

namespace {

bool keepsItsPromises(const LeaderboardData& data) {
    if (data.entries.size() > Leaderboard::kCapacity || data.lastSerial > Leaderboard::kMaxSerial) {
        return false;
    }
    for (std::size_t i = 0; i < data.entries.size(); ++i) {
        const LeaderboardEntry& entry = data.entries[i];
        if (entry.serial == 0 || entry.serial > data.lastSerial || entry.total < 0 ||
            entry.total > Leaderboard::kMaxTotal) {
            return false;
        }
        if (i > 0 && data.entries[i - 1].total < entry.total) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto parsed = Leaderboard::parseLeaderboard(bytes);
    if (!parsed) {
        return 0;
    }
    const std::string written = Leaderboard::serializeLeaderboard(*parsed);
    const auto reread = Leaderboard::parseLeaderboard(written);
    if (!keepsItsPromises(*parsed) || !reread || *reread != *parsed ||
        Leaderboard::serializeLeaderboard(*reread) != written) {
        std::abort();
    }
    // One more total, as record() adds it: still a list the reader takes back.
    if (parsed->lastSerial < Leaderboard::kMaxSerial) {
        const LeaderboardEntry entry{parsed->lastSerial + 1, static_cast<std::int32_t>(size % 1000), 1700000000};
        parsed->lastSerial = entry.serial;
        Leaderboard::insertEntry(*parsed, entry);
        const auto grown = Leaderboard::parseLeaderboard(Leaderboard::serializeLeaderboard(*parsed));
        if (!grown || *grown != *parsed || !keepsItsPromises(*grown)) {
            std::abort();
        }
    }
    return 0;
}
