#include "StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "engine/services/AtomicFile.h"

namespace stored {

std::string pathIn(const std::string& folder, const char* name) {
    if (folder.empty()) {
        return {};
    }
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

std::int64_t systemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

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

std::optional<std::string_view> takeLine(std::string_view& bytes) {
    const std::size_t newline = bytes.find('\n');
    if (newline == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view line = bytes.substr(0, newline);
    bytes.remove_prefix(newline + 1);
    return line;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK: a FIFO put in the file's place must not hang the game in open(); the
    // regular-file check below then refuses it, as it refuses a folder. O_NOFOLLOW: a link is
    // not ours either.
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
            if (bytes->size() > limit) {
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

bool folderWritable(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat folder {};
    const std::string parent = engine::AtomicFile::folderOf(path);
    return ::stat(parent.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
           ::access(parent.c_str(), W_OK | X_OK) == 0;
}

bool rewrite(const std::string& path, std::size_t limit, const Change& change) {
    // Read, merge and write under the folder's lock: another copy of the game waits its turn.
    const engine::AtomicFile::Lock lock = engine::AtomicFile::lockFolderOf(path);
    if (!lock) {
        return false;
    }
    std::optional<std::string> current;
    bool damaged = false;
    if (pathExists(path)) {
        current = readWholeFile(path, limit);
        damaged = !current;  // a folder, a link, a FIFO, an unreadable file
    }
    std::optional<std::string> next;
    if (!damaged) {
        next = change(current);
        damaged = !next && current;
    }
    if (damaged) {
        if (engine::AtomicFile::setAside(lock, path).empty()) {
            return false;  // never write over a file that may still be the player's
        }
        next = change(std::nullopt);
    }
    return next && engine::AtomicFile::writeLocked(lock, path, *next);
}

}  // namespace stored
