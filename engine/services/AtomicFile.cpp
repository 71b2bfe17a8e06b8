#include "engine/services/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kTemporaryInfix = ".tmp-";

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only writers holding the lock ever have a temporary file, so one seen now was left by a
// writer that died between creating it and the rename.
void removeLeftovers(int folderFd, const std::string& baseName) {
    const int scanFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(scanFd);
    if (dir == nullptr) {
        ::close(scanFd);
        return;
    }
    const std::string prefix = baseName + std::string(kTemporaryInfix);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
            stale.emplace_back(name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : stale) {
        ::unlinkat(folderFd, name.c_str(), 0);
    }
}

AtomicFile::ReplacedListener& replacedListener() {
    static auto* listener = new AtomicFile::ReplacedListener();
    return *listener;
}

}  // namespace

void AtomicFile::setReplacedListener(ReplacedListener listener) { replacedListener() = std::move(listener); }

AtomicFile::Lock::Lock(Lock&& other) noexcept
    : mFolderFd(std::exchange(other.mFolderFd, -1)), mFolder(std::move(other.mFolder)) {}

AtomicFile::Lock& AtomicFile::Lock::operator=(Lock&& other) noexcept {
    if (this != &other) {
        if (mFolderFd >= 0) {
            ::close(mFolderFd);  // closing the only descriptor drops the lock
        }
        mFolderFd = std::exchange(other.mFolderFd, -1);
        mFolder = std::move(other.mFolder);
    }
    return *this;
}

AtomicFile::Lock::~Lock() {
    if (mFolderFd >= 0) {
        ::close(mFolderFd);
    }
}

std::string AtomicFile::folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

AtomicFile::Lock AtomicFile::lockFolderOf(const std::string& path) {
    Lock lock;
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return lock;
    }
    // Polled rather than blocking, so that a stuck holder costs a failed write, not a hung game.
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.mFolderFd = fd;
            lock.mFolder = folder;
            return lock;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool AtomicFile::write(const std::string& path, std::string_view bytes) {
    const Lock lock = lockFolderOf(path);
    return writeLocked(lock, path, bytes);
}

bool AtomicFile::writeLocked(const Lock& lock, const std::string& path, std::string_view bytes) {
    if (!lock || path.empty() || path.back() == '/' || lock.folder() != folderOf(path)) {
        return false;
    }
    const std::string baseName = baseNameOf(path);
    removeLeftovers(lock.mFolderFd, baseName);

    std::string temporary = path + std::string(kTemporaryInfix) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // created 0600: stores are private
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable. Some file systems cannot sync a folder; the file is in
    // place either way, so that is not a failure.
    ::fsync(lock.mFolderFd);
    if (const ReplacedListener& listener = replacedListener()) {
        listener(path);
    }
    return true;
}

}  // namespace engine
