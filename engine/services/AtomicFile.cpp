#include "engine/services/AtomicFile.h"

#include "engine/core/Log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::string_view kAsideInfix = ".corrupt-";
// Numbers of set-aside files stay below this; a name with a larger one is not ours.
constexpr std::uint64_t kAsideNumbers = 1000000000;
// How long a lock is waited for while the last wait ran out.
constexpr std::chrono::milliseconds kStuckLockWait{50};

// Set when a wait for a lock ran out, cleared when a lock is had.
std::atomic<bool> lockHolderStuck{false};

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

// The names in the folder that start with prefix, with what follows it.
template <typename Visit>
void forEachNamed(int folderFd, const std::string& prefix, Visit visit) {
    const int scanFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(scanFd);
    if (dir == nullptr) {
        ::close(scanFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
            visit(name, name.substr(prefix.size()));
        }
    }
    ::closedir(dir);
}

// Only writers holding the lock ever have a temporary file, so one seen now was left by a
// writer that died between creating it and the rename.
void removeLeftovers(int folderFd, const std::string& baseName) {
    std::vector<std::string> stale;
    forEachNamed(folderFd, baseName + std::string(kTemporaryInfix),
                 [&](std::string_view name, std::string_view) { stale.emplace_back(name); });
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

std::chrono::milliseconds AtomicFile::lockWait() { return lockHolderStuck ? kStuckLockWait : kLockWait; }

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
    const auto deadline = std::chrono::steady_clock::now() + lockWait();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.mFolderFd = fd;
            lock.mFolder = folder;
            lockHolderStuck = false;
            return lock;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return lock;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            if (!lockHolderStuck.exchange(true)) {
                logf("the folder %s is kept locked by another program: nothing is saved there until it lets go",
                     folder.c_str());
            }
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string AtomicFile::setAside(const Lock& lock, const std::string& path) {
    if (!lock || path.empty() || path.back() == '/' || lock.folder() != folderOf(path)) {
        return {};
    }
    const std::string baseName = baseNameOf(path);
    const std::string prefix = baseName + std::string(kAsideInfix);
    std::vector<std::uint64_t> numbers;
    forEachNamed(lock.mFolderFd, prefix, [&](std::string_view, std::string_view digits) {
        std::uint64_t n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && end == digits.data() + digits.size() && digits[0] != '0' && n < kAsideNumbers) {
            numbers.push_back(n);
        }
    });
    std::sort(numbers.begin(), numbers.end());
    const auto nameOf = [&](std::uint64_t n) { return prefix + std::to_string(n); };
    // The oldest go, so that with the new one kKeptAside remain. One that cannot be removed (a
    // folder with something in it) stays and counts.
    std::vector<std::uint64_t> kept;
    const std::size_t removable = numbers.size() >= kKeptAside ? numbers.size() - (kKeptAside - 1) : 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string name = nameOf(numbers[i]);
        if (i < removable && (::unlinkat(lock.mFolderFd, name.c_str(), 0) == 0 ||
                              ::unlinkat(lock.mFolderFd, name.c_str(), AT_REMOVEDIR) == 0)) {
            continue;
        }
        kept.push_back(numbers[i]);
    }
    std::uint64_t next = kept.empty() ? 1 : kept.back() + 1;
    if (next >= kAsideNumbers) {
        // Numbered from 1 again, in the same order (the i-th is never below i: no name is taken).
        for (std::size_t i = 0; i < kept.size(); ++i) {
            ::renameat(lock.mFolderFd, nameOf(kept[i]).c_str(), lock.mFolderFd, nameOf(i + 1).c_str());
        }
        next = kept.size() + 1;
    }
    const std::string target = nameOf(next);
    if (::renameat(lock.mFolderFd, baseName.c_str(), lock.mFolderFd, target.c_str()) != 0) {
        return {};
    }
    return path.substr(0, path.size() - baseName.size()) + target;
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
