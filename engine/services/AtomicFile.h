#pragma once
// Whole-file replacement that neither a crash nor a second copy of the program can tear: the
// store and the leaderboard file are written through here.
//
// write() puts the bytes in a temporary file of its own beside the target ("<name>.tmp-XXXXXX"),
// syncs it, renames it over the target and syncs the folder, so a reader or a restart after a
// crash sees the old bytes or the new, never a mixture. All of that happens under an exclusive
// lock on the folder (flock on the folder itself, so the kernel drops it when a process dies,
// and no lock file is left behind). Every writer in every process that goes through this class
// is serialised by it; a temporary file found under the lock can only be left over from a writer
// that died, and is removed.
//
// For read-modify-write (merge a score into the leaderboard that another process may have just
// written; set a corrupt file aside only if it is still corrupt), take the lock, read, decide
// and call writeLocked() while the lock is held:
//
//     if (engine::AtomicFile::Lock lock = engine::AtomicFile::lockFolderOf(path)) {
//         auto current = engine::FileUtils::getInstance()->getFileData(path);
//         ... merge ...
//         ok = engine::AtomicFile::writeLocked(lock, path, merged);
//     }
//
// The lock is not re-entrant: taking it twice in one process waits for itself and times out.
// Main thread only, like the rest of the engine; it waits at most kLockWait for another process.
// A holder that outlasts a whole wait is taken to be stuck: that is said in one line, and until
// the lock is had again later waits are short, so that a stuck holder costs one wait, not one
// per file (the caller keeps what it could not write for its next try).

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // How long lockFolderOf waits for another process before it gives up. Flushes are short;
    // a holder that takes longer than this is stuck, and the caller's write fails instead of
    // stalling the game.
    static constexpr std::chrono::milliseconds kLockWait{2000};

    // How many set-aside files ("<name>.corrupt-<n>") of one file are kept: the newest.
    static constexpr std::size_t kKeptAside = 10;

    // The exclusive lock on one folder, held until it is destroyed. Move-only.
    class Lock {
    public:
        Lock() = default;
        Lock(Lock&& other) noexcept;
        Lock& operator=(Lock&& other) noexcept;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock();
        // False when the folder could not be opened or the wait ran out.
        explicit operator bool() const { return mFolderFd >= 0; }
        const std::string& folder() const { return mFolder; }

    private:
        friend class AtomicFile;
        int mFolderFd = -1;
        std::string mFolder;
    };

    // How long the next lockFolderOf waits: kLockWait, or much less while the last wait ran
    // out and no lock has been had since (a holder that outlasted one wait is stuck).
    static std::chrono::milliseconds lockWait();

    // Locks the folder that holds path ("." for a bare name).
    static Lock lockFolderOf(const std::string& path);

    // Replaces the file at path with bytes, under the folder's lock. False when the lock, the
    // temporary file, the write, the sync or the rename failed (a full disk, a read-only
    // folder); the old file is then untouched and no temporary file is left.
    static bool write(const std::string& path, std::string_view bytes);
    // The same with a lock the caller already holds on path's folder; false when lock is not
    // held or is for another folder.
    static bool writeLocked(const Lock& lock, const std::string& path, std::string_view bytes);

    // Moves what is at path (a damaged file, a folder, a link, anything) out of the way as
    // "<path>.corrupt-<n>", n one past the newest set aside before, under a lock the caller
    // holds on path's folder; nothing is copied, whatever its size. Of the files set aside so,
    // only the newest kKeptAside stay: older ones are removed. The new name, or empty when
    // nothing could be moved.
    static std::string setAside(const Lock& lock, const std::string& path);

    // Called with the path after every write that replaced a file, still under the folder's
    // lock: for a host whose files live in memory until it copies them to lasting storage
    // itself. One for the process; an empty function removes it.
    using ReplacedListener = std::function<void(const std::string& path)>;
    static void setReplacedListener(ReplacedListener listener);

    // The folder part of path: "." for a bare name, "/" for a file at the root.
    static std::string folderOf(const std::string& path);
};

}  // namespace engine
