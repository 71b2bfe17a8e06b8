// Feeds arbitrary bytes to the strings-file reader, as a damaged or hostile strings file would
// reach it. Beyond not crashing, every definition must come from one line of the file: the
// whole file must define exactly what its lines define one by one, the first definition of a
// key winning; no key holds a line feed or an "=", and each key, and each value with its line
// feeds written back as the two-character escape they came from, lies within its own line, the
// key before that line's first "=" and the value after it. The check reads each line once, so
// it holds on inputs of every size the fuzzer makes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "common/LocalizedString.h"

namespace {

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

// Whether the one definition read from line lies where it was read from.
bool liesWithin(std::string_view line, const std::string& key, const std::string& value) {
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && key.find('\n') == std::string::npos &&
           key.find('=') == std::string::npos && line.substr(0, equals).find(key) != std::string_view::npos &&
           line.substr(equals + 1).find(escapeLineFeeds(value)) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto strings = parseStringsFile(bytes);
    std::map<std::string, std::string> lineByLine;
    for (;;) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        const auto defined = parseStringsFile(line);
        if (defined.size() > 1) {
            std::abort();
        }
        for (const auto& [key, value] : defined) {
            if (!liesWithin(line, key, value)) {
                std::abort();
            }
            lineByLine.emplace(key, value);
        }
        if (end == std::string_view::npos) {
            break;
        }
        bytes.remove_prefix(end + 1);
    }
    if (lineByLine != strings) {
        std::abort();
    }
    return 0;
}
