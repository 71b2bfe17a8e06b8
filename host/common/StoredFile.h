#pragma once
// What the host's small text files in the player's folder (the leaderboard, the progress
// history) share: plain decimal fields, a read that never hangs on or follows what is not a
// regular file, and a change made under the folder's lock on a fresh read, written atomically,
// with a damaged file moved aside (".corrupt-<n>") rather than overwritten.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stored {

// The dates a file holds, in seconds since the epoch: from 2000-01-02 to 9999-12-30 UTC, a day
// inside the years shown, so that every time zone draws a date of four digits from 2000.
constexpr std::int64_t kEarliestDate = 946771200;
constexpr std::int64_t kLatestDate = 253402214399;

// The file name in a per-user folder (which may end in '/'); empty when the folder is.
std::string pathIn(const std::string& folder, const char* name);

// Seconds since the epoch by the system's clock.
std::int64_t systemClock();

// Plain decimal digits only: no sign, no leading zeros but "0" itself, nothing after.
template <typename T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty() || (text.size() > 1 && text[0] == '0') || text[0] == '-' || text[0] == '+') {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The fields of one line, split at single spaces; an empty field stays in as an empty view.
std::vector<std::string_view> fields(std::string_view line);

// Cuts the first line (without its '\n') off bytes; nullopt when no '\n' is left.
std::optional<std::string_view> takeLine(std::string_view& bytes);

// Whether anything at all is at path (a dangling link too).
bool pathExists(const std::string& path);

// The bytes of the regular file at path, at most limit of them (a longer file gives its first
// bytes past limit, which no parser of ours accepts); nullopt for anything else or an error.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit);

// True when the folder that holds path exists and can be written.
bool folderWritable(const std::string& path);

// Rewrites the file at path under its folder's lock. change gets the file's bytes (nullopt when
// there is none) and returns the new bytes, or nullopt when the bytes it got are damaged: the
// file is then moved aside and change is asked again with nullopt. False (nothing written) when
// the lock, the move aside or the write failed, or change refused a missing file too.
using Change = std::function<std::optional<std::string>(const std::optional<std::string>& current)>;
bool rewrite(const std::string& path, std::size_t limit, const Change& change);

}  // namespace stored
