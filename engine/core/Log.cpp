/*
 * Turns each message into one prefixed line for the sink, or for standard error when none is set.
 * logf formats its text and passes it to logLine, so both treat newlines alike. The prefix and
 * sink are function statics, built on first use.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {
std::string& prefix() {
    static std::string value;
    return value;
}
LogSink& sink() {
    static LogSink value;
    return value;
}
}  // namespace

void setLogPrefix(std::string value) { prefix() = std::move(value); }
const std::string& logPrefix() { return prefix(); }
void setLogSink(LogSink value) { sink() = std::move(value); }

void logLine(std::string_view message) {
    std::string line = prefix();
    line.append(message);
    // Trailing breaks go first so that they leave no spaces: "a\nb\n" ends as "a b".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its va_list, so the writing pass needs its own.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        logLine(format);
        return;
    }
    // One extra byte for the terminator, which is left out of the logged text.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    logLine(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

}  // namespace engine
