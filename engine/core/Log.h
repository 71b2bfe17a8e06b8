#pragma once
// The engine's one way of saying something went wrong: one line per message, behind a prefix
// that the application chooses (none by default), into a sink that tests may replace to capture
// what was said. The game itself stays silent; only the engine and its backends log.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

// The text put before every line, such as "My Game: ". Empty by default.
void setLogPrefix(std::string prefix);
const std::string& logPrefix();

// Where lines go; an empty sink restores the default, standard error. The sink gets the line
// with its prefix and without a trailing newline.
void setLogSink(LogSink sink);

// Writes one line. Newlines inside the message become spaces so that a line stays a line.
void logLine(std::string_view message);

// printf-style convenience for the engine's own messages. The format must be a literal of the
// engine's: never pass text that came from a file or a player as the format.
[[gnu::format(printf, 1, 2)]] void logf(const char* format, ...);

}  // namespace engine
