// Whole-file replacement: what a reader sees while several processes write, what a writer that
// died leaves for the next one, and what a write that runs out of space leaves behind.

#include "engine/services/AtomicFile.h"

#include "engine/services/FileUtils.h"
#include "support/engine/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::AtomicFile;

namespace {

// Points each test at one target file, board.txt, and gives it the tools to tell a whole file from
// a damaged one.
class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        // XDG_DATA_HOME must be set, as a null pointer makes no path.
        mFolder = fs::path(std::getenv("XDG_DATA_HOME")) / "atomic";
        fs::create_directories(mFolder);
        mPath = (mFolder / "board.txt").string();
    }

    static std::string read(const std::string& path) {
        // The marker has no newline, so whole() rejects it: a moment in which the file cannot be
        // read counts as a torn read.
        return engine::FileUtils::getInstance()->getFileData(path).value_or("<unreadable>");
    }

    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mFolder)) {
            if (entry.path().filename().string().find(".tmp") != std::string::npos) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    // Content that says who wrote it and is whole only when its length line matches: a
    // mixture of two writes, or a write cut short, never passes.
    static std::string payload(int writer, int round) {
        // Writer 2 in round 15 gives 100 + 1994 + 2 = 2096 times 'c'. The round adds at most 12,
        // far below the 997 between writers, so no two writers share a length or a letter.
        const std::string body(static_cast<std::size_t>(100 + writer * 997 + round % 13),
                               static_cast<char>('a' + writer));
        return std::to_string(body.size()) + "\n" + body;
    }
    static bool whole(const std::string& bytes) {
        const std::size_t newline = bytes.find('\n');
        if (newline == std::string::npos || newline == 0) {
            return false;
        }
        const std::string body = bytes.substr(newline + 1);
        // The length is compared first: a payload cut right after its newline fails there, before
        // front() is asked of an empty body. The second check catches bytes of another writer,
        // such as a length of 3 followed by bbc.
        return std::to_string(body.size()) == bytes.substr(0, newline) &&
               body.find_first_not_of(body.front()) == std::string::npos;
    }

    fs::path mFolder;
    std::string mPath;
};

}  // namespace

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(AtomicFile::write(mPath, "first"));
    ASSERT_TRUE(AtomicFile::write(mPath, "second, longer"));
    ASSERT_TRUE(AtomicFile::write(mPath, ""));
    EXPECT_EQ(read(mPath), "");
    EXPECT_TRUE(leftovers().empty());
    // The mask keeps the permission bits alone; the file must be open to its owner and closed to
    // everyone else.
    EXPECT_EQ(fs::status(mPath).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFileTest, SeveralProcessesWritingAtOnceNeverTearTheFile) {
    // Written before the fork, so the reader finds a whole file from its first look.
    ASSERT_TRUE(AtomicFile::write(mPath, payload(0, 0)));
    constexpr int kWriters = 4;
    constexpr int kRounds = 60;
    std::vector<pid_t> children;
    for (int writer = 1; writer <= kWriters; ++writer) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int round = 0; round < kRounds; ++round) {
                failures += AtomicFile::write(mPath, payload(writer, round)) ? 0 : 1;
            }
            // A failed expectation would be lost with the child's copy of the test, so the exit
            // status carries the result. _exit() skips the exit handlers and stream buffers
            // inherited from the parent.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Meanwhile this process reads, as a second copy of the game starting up would.
    int reads = 0;
    int exited = 0;
    std::set<std::string> torn;
    while (exited < kWriters) {
        const std::string bytes = read(mPath);
        ++reads;
        if (!whole(bytes)) {
            torn.insert(bytes.substr(0, 40));
        }
        int status = 0;
        // WNOHANG returns 0 while the writers are still busy, so reading goes on until the last
        // one has ended.
        if (waitpid(-1, &status, WNOHANG) > 0) {
            ++exited;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write of every writer succeeds";
        }
    }
    // The message is built only when the check fails, so begin() is read only from a set that has
    // something in it.
    EXPECT_TRUE(torn.empty()) << torn.size() << " torn reads out of " << reads << ", e.g. " << *torn.begin();
    EXPECT_TRUE(whole(read(mPath)));
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

TEST_F(AtomicFileTest, TemporaryFilesOfAWriterThatDiedAreRemovedByTheNext) {
    ASSERT_TRUE(AtomicFile::write(mPath, "kept"));
    // The unnamed stream closes at the end of the statement, so the leftover is on disk before the
    // next write.
    std::ofstream(mPath + ".tmp-Ab12Cd") << "half of a";
    std::ofstream(mFolder / "other.txt.tmp-Ab12Cd") << "another file's";
    EXPECT_EQ(read(mPath), "kept") << "a leftover is never mistaken for the file";
    ASSERT_TRUE(AtomicFile::write(mPath, "new"));
    EXPECT_EQ(read(mPath), "new");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"other.txt.tmp-Ab12Cd"}) << "only this file's leftovers go";
}

TEST_F(AtomicFileTest, AWriteThatRunsOutOfSpaceLeavesTheOldFile) {
    ASSERT_TRUE(AtomicFile::write(mPath, "the old scores"));
    // A file size limit fails the write part-way, as a full disk does.
    bool written = true;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        // 100000 bytes cannot fit under a limit of 4096, so the write must stop part-way. The
        // result is kept outside the braces, where the limit object is gone.
        written = AtomicFile::write(mPath, std::string(100000, 'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(read(mPath), "the old scores");
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AtomicFileTest, RefusesWithoutTheFoldersLockAndForFoldersThatCannotHoldIt) {
    const AtomicFile::Lock none;
    EXPECT_FALSE(AtomicFile::writeLocked(none, mPath, "x"));
    // The lock is on the folder that would hold x, here the parent of the test folder; x itself
    // need not exist.
    const AtomicFile::Lock other = AtomicFile::lockFolderOf((mFolder.parent_path() / "x").string());
    ASSERT_TRUE(other);
    EXPECT_FALSE(AtomicFile::writeLocked(other, mPath, "x")) << "a lock on another folder is not this one's";

    std::ofstream(mFolder / "plain") << "x";
    EXPECT_FALSE(AtomicFile::lockFolderOf((mFolder / "plain" / "board.txt").string()));
    EXPECT_FALSE(AtomicFile::write((mFolder / "plain" / "board.txt").string(), "x"));
    // A missing folder is not created on the way.
    EXPECT_FALSE(AtomicFile::write((mFolder / "missing" / "board.txt").string(), "x"));
    EXPECT_FALSE(fs::exists(mPath));
}

TEST_F(AtomicFileTest, ALockHeldElsewhereMakesTheWriteWaitForIt) {
    ASSERT_TRUE(AtomicFile::write(mPath, "before"));
    // The pipe tells the parent when the child has the lock. Without it the parent could write
    // first, and the child's content would be the last.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Holds the lock until the parent has tried to write, then lets go.
        AtomicFile::Lock lock = AtomicFile::lockFolderOf(mPath);
        char byte = lock ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1) {
            _exit(2);
        }
        usleep(300 * 1000);
        // writeLocked() works with the lock already held. The process then ends without running
        // destructors, and the lock goes with it, which lets the waiting parent go on.
        _exit(AtomicFile::writeLocked(lock, mPath, "child") ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_TRUE(AtomicFile::write(mPath, "parent")) << "the wait is shorter than the lock's limit";
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read(mPath), "parent") << "the parent's write came after the holder's, not between its steps";
    close(ready[0]);
    close(ready[1]);
}

TEST_F(AtomicFileTest, TheReplacedFilesListenerHearsOfEveryReplacementAndOnlyThose) {
    // A browser host copies each replaced file to lasting storage: it must see the new bytes.
    std::vector<std::string> heard;
    // The listener reads the file back, so it must be called after the new content is in place. It
    // refers to a local vector, so it has to be unset before the test ends.
    AtomicFile::setReplacedListener([&](const std::string& path) { heard.push_back(path + ": " + read(path)); });
    ASSERT_TRUE(AtomicFile::write(mPath, "one"));
    {
        const AtomicFile::Lock lock = AtomicFile::lockFolderOf(mPath);
        ASSERT_TRUE(AtomicFile::writeLocked(lock, mPath, "two"));
    }
    std::ofstream(mFolder / "not-a-folder") << "x";
    EXPECT_FALSE(AtomicFile::write((mFolder / "not-a-folder" / "board.txt").string(), "lost"));
    EXPECT_FALSE(AtomicFile::writeLocked(AtomicFile::Lock(), mPath, "unlocked"));
    AtomicFile::setReplacedListener(nullptr);
    ASSERT_TRUE(AtomicFile::write(mPath, "unheard"));

    EXPECT_EQ(heard, (std::vector<std::string>{mPath + ": one", mPath + ": two"}));
}

TEST(AtomicFileFolderTest, FolderOfAPath) {
    EXPECT_EQ(AtomicFile::folderOf("a/b/c.txt"), "a/b");
    // A bare name belongs to the current folder, so the answer is a dot and not an empty string.
    EXPECT_EQ(AtomicFile::folderOf("c.txt"), ".");
    EXPECT_EQ(AtomicFile::folderOf("/c.txt"), "/");
}
