// Feeds arbitrary bytes to the strings-file reader, as a damaged or hostile strings file would
// reach it. Beyond not crashing, every definition must come from one line of the file: no key
// holds a line feed or an "=", and each key, and each value with its line feeds written back
// as the two-character escape they came from, lies within a single line, the key before that
// line's first "=" and the value after it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/LocalizedString.h"

namespace {

std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = bytes.find('\n');
        lines.push_back(bytes.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        bytes.remove_prefix(end + 1);
    }
}

std::string escapeLineFeeds(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool cameFromOneLine(const std::vector<std::string_view>& lines, const std::string& key, const std::string& value) {
    const std::string escaped = escapeLineFeeds(value);
    for (std::string_view line : lines) {
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && line.substr(0, equals).find(key) != std::string_view::npos &&
            line.substr(equals + 1).find(escaped) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto strings = parseStringsFile(bytes);
    // The check below looks at every line for every key: on large inputs it would cost far more
    // than the parse it checks, so those are only parsed (for crashes, leaks and slowness).
    constexpr std::size_t kCheckedSize = 8 * 1024;
    if (size > kCheckedSize) {
        return 0;
    }
    const std::vector<std::string_view> lines = splitLines(bytes);
    for (const auto& [key, value] : strings) {
        if (key.find('\n') != std::string::npos || key.find('=') != std::string::npos ||
            !cameFromOneLine(lines, key, value)) {
            std::abort();
        }
    }
    return 0;
}
