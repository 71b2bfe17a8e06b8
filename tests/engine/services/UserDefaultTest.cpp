// The key-value store: fallbacks, persistence across a restart, any bytes, and what happens
// after crashes, corrupt files and folders that cannot be written.

#include "engine/services/UserDefault.h"

#include "engine/core/Identity.h"
#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "support/engine/FakePlatform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

class UserDefaultTest : public testing::Test {
protected:
    void SetUp() override {
        // The store names nothing of its own: its header and folder come from the identity.
        engine::Identity identity;
        // The literals in the tests below rest on these three values: the header opens every store
        // file, as in "demo-store 1", and the organisation and application name the folders of the
        // singleton's path.
        identity.organisation = "example-studio";
        identity.application = "demo";
        identity.storeHeader = "demo-store";
        engine::setIdentity(identity);
        mFolder = fs::path(std::getenv("XDG_DATA_HOME")) / "store";
        fs::create_directories(mFolder);
        mPath = (mFolder / "UserDefault.store").string();
    }

    // Binary mode and an explicit length write the bytes exactly as given, NULs included. The
    // stream closes on return, so a store opened next sees the whole file.
    static void writeFile(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A failed read gives the text "<unreadable>" instead of an exception, so the comparison that
    // follows fails and shows why.
    static std::string readFile(const fs::path& path) {
        return engine::FileUtils::getInstance()->getFileData(path.string()).value_or("<unreadable>");
    }

    fs::path mFolder;
    std::string mPath;
};

}  // namespace

TEST_F(UserDefaultTest, EmptyStoreGivesFallbacksAndBooleansReadAsText) {
    UserDefault store(mPath);
    EXPECT_EQ(store.getStringForKey("sound"), "");
    EXPECT_EQ(store.getStringForKey("sound", "none"), "none");
    EXPECT_TRUE(store.getBoolForKey("sound", true));
    EXPECT_FALSE(store.getBoolForKey("sound"));

    // Booleans are stored as the texts "true" and "false" under the same keys as strings, so
    // either getter can read what the other setter wrote.
    store.setBoolForKey("on", true);
    store.setBoolForKey("off", false);
    EXPECT_EQ(store.getStringForKey("on"), "true");
    EXPECT_EQ(store.getStringForKey("off"), "false") << "a stored false must still count as stored";
    EXPECT_TRUE(store.getBoolForKey("on", false));
    EXPECT_FALSE(store.getBoolForKey("off", true));

    store.setStringForKey("text", "yes");
    EXPECT_TRUE(store.getBoolForKey("text", true)) << "text that is not a boolean gives the fallback";
    EXPECT_FALSE(store.getBoolForKey("text", false));
    // A null key counts as a key that is not there.
    EXPECT_EQ(store.getStringForKey(nullptr, "fb"), "fb");
}

TEST_F(UserDefaultTest, ValuesSurviveARestartThroughTheFile) {
    {
        // The inner block ends this store before the next one opens the same file, which plays the
        // part of a restart. Ending it does not write: the name set after the flush is lost, and
        // only the flushed "Ada" comes back.
        UserDefault first(mPath);
        first.setBoolForKey("sound", false);
        first.setStringForKey("name", "Ada");
        ASSERT_TRUE(first.flush());
        first.setStringForKey("name", "not flushed");
    }
    UserDefault second(mPath);
    EXPECT_FALSE(second.getBoolForKey("sound", true));
    EXPECT_EQ(second.getStringForKey("name"), "Ada");
    for (const auto& entry : fs::directory_iterator(mFolder)) {
        EXPECT_EQ(entry.path().string(), mPath) << "no temporary file stays";
    }
}

TEST_F(UserDefaultTest, AnyBytesInKeysAndValuesSurvive) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    // Keys reach the store as C strings, so they cannot hold a NUL; values can.
    UserDefault::Entries entries;
    // The string of all 256 byte values starts with NUL, so as a C string it would be empty.
    // Dropping the first byte leaves the other 255 for the key, while the value keeps them all.
    entries[everyByte.substr(1)] = everyByte;
    entries[""] = "empty key";
    entries["empty value"] = "";
    // These entries use the format's own marks as data: a tab parts key from value, a newline ends
    // an entry, a backslash starts an escape, and the word "end" closes the file. Written without
    // escapes they would break the file apart.
    entries["tab\tnew\nline"] = "back\\slash \\x41 \r\n";
    entries["end"] = "end\n";
    entries["utf-8 \xc3\xa9\xe2\x82\xac"] = "\xff\xfe";
    {
        UserDefault first(mPath);
        for (const auto& [key, value] : entries) {
            first.setStringForKey(key.c_str(), value);
        }
        ASSERT_TRUE(first.flush());
    }
    UserDefault second(mPath);
    for (const auto& [key, value] : entries) {
        // The fallback "missing" tells a stored empty value from a key that was lost. Without it
        // both would read as an empty string.
        EXPECT_EQ(second.getStringForKey(key.c_str(), "missing"), value) << "key " << testing::PrintToString(key);
    }
    // The file format itself keeps NULs in keys too.
    entries[everyByte] = "";
    // The explicit lengths keep the NULs: "nul\0key" is 3 + 1 + 3 = 7 bytes, and without the 7 the
    // string would stop after "nul".
    entries[std::string("nul\0key", 7)] = std::string("\0\0", 2);
    const auto parsed = UserDefault::parseStore(UserDefault::serializeStore(entries));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, entries);
}

// Reading is all or nothing: one bad line makes the whole file invalid, and no entries are
// salvaged from the good ones.
TEST_F(UserDefaultTest, ReaderRefusesDamagedFiles) {
    const std::string good = UserDefault::serializeStore({{"sound", "true"}, {"name", "a\tb"}});
    ASSERT_TRUE(UserDefault::parseStore(good).has_value());
    // The closing "end" line is what reveals a file that was cut short. Removing the last 4 bytes
    // takes off just "end" and its newline, so every line left is well formed and the file still
    // has to be refused.
    const std::string damaged[] = {
        "",
        "demo-store 2\nend\n",              // a version this build does not know
        good.substr(0, good.size() - 1),    // cut inside the last line
        good.substr(0, good.size() - 4),    // cut at a line end, before "end"
        good + "x",                         // bytes after the end
        "demo-store 1\nsound\nend\n",       // no tab
        "demo-store 1\na\tb\tc\nend\n",     // two tabs
        "demo-store 1\na\t\\q\nend\n",      // unknown escape
        "demo-store 1\na\t\\x4\nend\n",     // short escape
        "demo-store 1\na\t\\x4G\nend\n",    // not hex
        "demo-store 1\na\tb\r\nend\n",      // a raw control byte
        "demo-store 1\na\t1\na\t2\nend\n",  // a repeated key
        "\xef\xbb\xbf"  // NOLINT(bugprone-suspicious-missing-comma): one input, a byte-order mark first
        "demo-store 1\nend\n",
    };
    for (const std::string& bytes : damaged) {
        EXPECT_FALSE(UserDefault::parseStore(bytes).has_value()) << testing::PrintToString(bytes);
    }
    // The smallest valid store is a header and the end line. It yields an empty set of entries,
    // which is not the same as the missing result for a damaged file.
    const auto empty = UserDefault::parseStore("demo-store 1\nend\n");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST_F(UserDefaultTest, CrashBeforeTheRenameLeavesTheOldStore) {
    {
        UserDefault first(mPath);
        first.setBoolForKey("sound", false);
        ASSERT_TRUE(first.flush());
    }
    // What a crash after writing the temporary file, before the rename, leaves behind: a
    // complete newer store, or half of one.
    const std::string leftover = mPath + ".tmp-k3Xz9Q";
    // Whole, this store would be 34 bytes: 13 for the header, 17 for the two entries and 4 for the
    // end line. The first 25 therefore break off among the entries.
    writeFile(leftover, UserDefault::serializeStore({{"sound", "true"}, {"new", "x"}}).substr(0, 25));
    {
        UserDefault second(mPath);
        EXPECT_EQ(second.getStringForKey("sound"), "false");
        EXPECT_EQ(second.getStringForKey("new", "none"), "none");
        // A new value is needed for this flush to write at all, since a flush without changes
        // leaves the files alone.
        second.setStringForKey("later", "y");
        ASSERT_TRUE(second.flush()) << "a stale temporary file is removed, not an obstacle";
    }
    EXPECT_FALSE(fs::exists(leftover));
    UserDefault third(mPath);
    EXPECT_EQ(third.getStringForKey("sound"), "false");
    EXPECT_EQ(third.getStringForKey("later"), "y");
}

// Several processes write the same path at once. Which of them wins is left open; what must hold
// is that no flush fails and that the file left behind is one complete store.
TEST_F(UserDefaultTest, TwoCopiesOfTheGameFlushingAtOnceLeaveAWholeStore) {
    constexpr int kCopies = 3;
    constexpr int kFlushes = 50;
    std::vector<pid_t> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            UserDefault store(mPath);
            int failed = 0;
            // The value lengths of the copies never overlap: 1 to 50 for the first, 301 to 350 for
            // the second and 601 to 650 for the third. The last pass has i = 49, which is odd, so
            // every copy ends with the sound off.
            for (int i = 0; i < kFlushes; ++i) {
                store.setBoolForKey("sound", i % 2 == 0);
                // Stores of different lengths, so that one written over another shows.
                store.setStringForKey("copy", std::string(static_cast<std::size_t>(1 + copy * 300 + i), 'c'));
                failed += store.flush() ? 0 : 1;
            }
            // The child leaves by _exit so that it runs neither the rest of the test nor the exit
            // handlers inherited from the parent. The count of failures is at most 50, which fits
            // in the 8 bits of an exit status.
            _exit(failed);
        }
        copies.push_back(pid);
    }
    // All children must have ended before the file is examined, or one could still be replacing
    // it. The exit status is meaningful only if the child exited by itself, hence the check before
    // it.
    for (const pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << "a copy crashed";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "flushes that failed in one copy";
    }
    // The bytes are parsed directly and not through a UserDefault, which would move a damaged file
    // aside and simply read as empty.
    const auto entries = UserDefault::parseStore(readFile(mPath));
    ASSERT_TRUE(entries.has_value()) << "the store is whole";
    EXPECT_EQ(entries->at("sound"), "false") << "every copy's last flush had the sound off";
    for (const auto& entry : fs::directory_iterator(mFolder)) {
        EXPECT_EQ(entry.path().string(), mPath) << "nothing beside the store";
    }
}

TEST_F(UserDefaultTest, CorruptStoreReadsEmptyIsMovedAsideIntactAndReplacedOnFlush) {
    // The header and the first entry are good, but control bytes follow and the end line is
    // missing. The readable sound entry must not be used, so the fallback is expected further
    // down.
    static constexpr char kGarbage[] = "demo-store 1\nsound\ttrue\n\x01\x02";
    // The size is given because of the raw bytes, less one for the NUL that ends the literal.
    const std::string garbage(kGarbage, sizeof kGarbage - 1);
    writeFile(mPath, garbage);
    // The first number is already taken, so the store has to go on to .corrupt-2 instead of
    // overwriting an older file.
    writeFile(mPath + ".corrupt-1", "an older casualty");
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so it has to be removed before the test
    // returns, as the last statement does.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    {
        UserDefault store(mPath);
        EXPECT_EQ(store.getStringForKey("sound", "fb"), "fb");
        ASSERT_EQ(lines.size(), 1u) << "one line says what happened to the store";
        // The path is searched for with a space after it, because the bare path is also the
        // beginning of the .corrupt-2 name and would be found there in any case.
        EXPECT_NE(lines[0].find(mPath + " "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(mPath + ".corrupt-2"), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(mPath)) << "moved out of the way before anything can overwrite it";
        EXPECT_EQ(readFile(mPath + ".corrupt-1"), "an older casualty") << "an earlier set-aside store is kept";
        EXPECT_EQ(readFile(mPath + ".corrupt-2"), garbage) << "the corrupt bytes are kept exactly";

        store.setBoolForKey("sound", true);
        ASSERT_TRUE(store.flush());
    }
    // The new store sits at the original path and the set-aside file is not consulted, so this
    // start finds a readable file and logs nothing.
    UserDefault restarted(mPath);
    EXPECT_EQ(restarted.getStringForKey("sound"), "true");
    EXPECT_EQ(readFile(mPath + ".corrupt-2"), garbage);
    EXPECT_EQ(lines.size(), 1u) << "a readable store is read without a word";
    engine::setLogSink({});
}

TEST_F(UserDefaultTest, UnreadableStoreIsMovedAsideToo) {
    fs::create_directory(mPath);  // something in the store's place that no read can succeed on
    UserDefault store(mPath);
    EXPECT_EQ(store.getStringForKey("sound", "fb"), "fb");
    // The directory itself was renamed. That frees the path, so the flush below can put a regular
    // file there.
    EXPECT_TRUE(fs::is_directory(mPath + ".corrupt-1"));
    store.setStringForKey("k", "v");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(UserDefault(mPath).getStringForKey("k"), "v");
}

TEST_F(UserDefaultTest, UnwritableFolderFailsTheFlushButKeepsValuesInMemory) {
    // A regular file where the folder should be: no user, root included, can write below it.
    writeFile(mFolder / "not-a-folder", "x");
    // The path leads through a regular file, so the store can be neither read nor written.
    // Creating the object must still work, and it then behaves like an empty store.
    UserDefault store((mFolder / "not-a-folder" / "UserDefault.store").string());
    store.setBoolForKey("sound", false);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getStringForKey("sound"), "false");
    EXPECT_FALSE(store.getBoolForKey("sound", true));
}

TEST_F(UserDefaultTest, MemoryOnlyStoreCannotFlush) {
    // An empty path makes a store without a file. Getters and setters work as usual, but flush
    // reports false because nothing can be saved.
    UserDefault store("");
    store.setStringForKey("k", "v");
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getStringForKey("k"), "v");
}

TEST_F(UserDefaultTest, EveryWrittenFlushReachesTheReplacedFilesListener) {
    // What the listener sees must already be on disk: a browser host copies it from there.
    std::vector<std::string> heard;
    // The file is read inside the callback, so what is recorded is its content at the moment of
    // the notice, not at the end of the test.
    engine::AtomicFile::setReplacedListener(
        [&](const std::string& path) { heard.push_back(path + ": " + readFile(path)); });
    UserDefault store(mPath);
    store.setBoolForKey("sound", false);
    ASSERT_TRUE(store.flush());
    writeFile(mFolder / "not-a-folder", "x");
    // Neither a write that fails nor a store without a file may notify the listener, so these two
    // flushes must add nothing to the list.
    UserDefault unwritable((mFolder / "not-a-folder" / "UserDefault.store").string());
    EXPECT_FALSE(unwritable.flush());
    EXPECT_FALSE(UserDefault("").flush());
    store.setBoolForKey("sound", true);
    ASSERT_TRUE(store.flush());
    engine::AtomicFile::setReplacedListener(nullptr);
    EXPECT_TRUE(store.flush());

    // Only the two flushes that replaced the file are heard, one with the sound off and one with
    // it on. The recorded texts also pin down the format: header with version, key, tab, value,
    // and the end line.
    ASSERT_EQ(heard.size(), 2U);
    EXPECT_EQ(heard[0], mPath + ": demo-store 1\nsound\tfalse\nend\n");
    EXPECT_EQ(heard[1], mPath + ": demo-store 1\nsound\ttrue\nend\n");
}

TEST_F(UserDefaultTest, SingletonLivesInThePlatformsUserFolder) {
    FakePlatform platform;
    // The platform has to be set before the instance is asked for, because the file path is made
    // from the platform's user folder.
    engine::setCurrentPlatform(&platform);
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store, UserDefault::getInstance());
    const fs::path expected = fs::path(std::getenv("XDG_DATA_HOME")) / "example-studio" / "demo" / "UserDefault.store";
    EXPECT_EQ(fs::path(store->getFilePath()), expected);
    store->setBoolForKey("sound", true);
    ASSERT_TRUE(store->flush());
    // The value is read back through a second store on the same path. Asking the singleton would
    // only show what it holds in memory.
    EXPECT_EQ(UserDefault(expected.string()).getStringForKey("sound"), "true");
}

TEST_F(UserDefaultTest, SingletonWithoutPlatformIsMemoryOnly) {
    engine::setCurrentPlatform(nullptr);
    UserDefault* store = UserDefault::getInstance();
    // Without a platform there is no folder to save in, so the instance behaves like a store with
    // an empty path: values can be set and read, and flush gives false.
    store->setBoolForKey("sound", true);
    EXPECT_TRUE(store->getBoolForKey("sound"));
    EXPECT_FALSE(store->flush());
}

TEST_F(UserDefaultTest, SingletonWithoutUserFolderIsMemoryOnly) {
    FakePlatform platform;
    // A platform that exists but has no user folder leads to the same result as no platform at
    // all: an empty path and a flush that fails.
    platform.setUserDataAvailable(false);
    engine::setCurrentPlatform(&platform);
    EXPECT_EQ(UserDefault::getInstance()->getFilePath(), "");
    EXPECT_FALSE(UserDefault::getInstance()->flush());
}

TEST_F(UserDefaultTest, AFlushWithNothingNewLeavesTheFileAlone) {
    {
        UserDefault first(mPath);
        first.setBoolForKey("sound", true);
        ASSERT_TRUE(first.flush());
    }
    // A written store is a new file renamed over the old one, so it has a new inode number.
    // Comparing the numbers before and after therefore tells whether a flush wrote, even when the
    // content is the same.
    struct stat before {};
    ASSERT_EQ(::stat(mPath.c_str(), &before), 0);
    UserDefault store(mPath);
    // Loading the file and setting an equal value both leave nothing to write, yet flush still
    // returns true, since the file already holds everything.
    store.setBoolForKey("sound", true);  // the value it already has
    EXPECT_TRUE(store.flush());
    struct stat after {};
    ASSERT_EQ(::stat(mPath.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced: every start-up flushes, and a sync costs";

    store.setBoolForKey("sound", false);
    EXPECT_TRUE(store.flush());
    ASSERT_EQ(::stat(mPath.c_str(), &after), 0);
    // The numbers must differ, because the new file is created while the old one still exists and
    // holds its own.
    EXPECT_NE(after.st_ino, before.st_ino) << "a change is written";
    EXPECT_EQ(UserDefault(mPath).getStringForKey("sound"), "false");

    // No value has changed since the last flush, so this one can only write if flush also notices
    // that the file is gone.
    fs::remove(mPath);
    EXPECT_TRUE(store.flush()) << "a file taken away is written again";
    EXPECT_EQ(UserDefault(mPath).getStringForKey("sound"), "false");
}

// A host holds writes while its first frame is made: a flush then touches no file, and the
// release writes what was owed, once; with nothing owed it writes nothing.
TEST_F(UserDefaultTest, HeldWritesWaitForTheReleaseAndAreWrittenThen) {
    UserDefault store(mPath);
    store.holdWrites();
    store.setBoolForKey("sound", true);
    // While writes are held, true means only that the write is owed. Whether it worked is known
    // from the result of releaseWrites.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(mPath)) << "written while held";
    EXPECT_EQ(store.getStringForKey("sound"), "true") << "the value is there meanwhile";
    EXPECT_TRUE(store.releaseWrites());
    EXPECT_EQ(UserDefault(mPath).getStringForKey("sound"), "true");

    struct stat before {};
    ASSERT_EQ(::stat(mPath.c_str(), &before), 0);
    store.holdWrites();
    // With no flush in between nothing is owed, and the release still reports success.
    EXPECT_TRUE(store.releaseWrites());
    store.setBoolForKey("sound", false);
    EXPECT_TRUE(store.flush()) << "released: written at once";
    struct stat after {};
    ASSERT_EQ(::stat(mPath.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(UserDefault(mPath).getStringForKey("sound"), "false");

    // A regular file where the folder should be: nobody can write below it.
    writeFile(mFolder / "not-a-folder", "x");
    // Both results matter here: the held flush cannot know yet that the path is unusable, so the
    // error surfaces at the release.
    UserDefault unwritable((mFolder / "not-a-folder" / "UserDefault.store").string());
    unwritable.holdWrites();
    unwritable.setBoolForKey("sound", true);
    EXPECT_TRUE(unwritable.flush()) << "held: nothing tried yet";
    EXPECT_FALSE(unwritable.releaseWrites()) << "the release says the write failed";
}

TEST_F(UserDefaultTest, AStoreTooLargeToBeOursIsMovedAsideUnreadAndTheNextStartReadsAFreshOne) {
    // A sparse file, so that the test costs no disk: only reading it would cost memory.
    constexpr off_t kHundredGigabytes = off_t{100} << 30;
    // The first size is one byte over the limit and checks the boundary itself. The second is 100
    // times 2 to the 30th, or 107,374,182,400 bytes, which no test could afford to load.
    for (const off_t size : {static_cast<off_t>(UserDefault::kMaxFileBytes) + 1, kHundredGigabytes}) {
        writeFile(mPath, "demo-store 1\nsound\tfalse\nend\n");
        // truncate makes the file longer here, and the added part reads as zeros without taking up
        // disk. The front is still a valid store with the sound off, so getting the fallback shows
        // that it was not used.
        ASSERT_EQ(::truncate(mPath.c_str(), size), 0);
        {
            UserDefault store(mPath);
            EXPECT_EQ(store.getStringForKey("sound", "fb"), "fb") << size << " bytes are not a store of ours";
            struct stat aside {};
            ASSERT_EQ(::stat((mPath + ".corrupt-1").c_str(), &aside), 0) << "moved aside as a damaged store";
            EXPECT_EQ(aside.st_size, size) << "moved, not copied: every byte is still there";
            store.setBoolForKey("sound", true);
            ASSERT_TRUE(store.flush());
        }
        EXPECT_EQ(UserDefault(mPath).getStringForKey("sound"), "true") << "the next start reads the new store";
        // Frees the first number again. Otherwise the second size would be moved to .corrupt-2 and
        // the check above would look at the old file.
        fs::remove(mPath + ".corrupt-1");
    }
}

TEST_F(UserDefaultTest, AFolderLockHeldForeverCostsOneWaitAndOneLineAndTheNextFlushSavesAll) {
    // Two pipes order the two processes: the child reports on ready whether it has the lock, then
    // waits on hold until the parent lets it go.
    int hold[2];
    int ready[2];
    ASSERT_EQ(pipe(hold), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Another program holding the folder's lock until told to let go.
        close(hold[1]);
        close(ready[0]);
        engine::AtomicFile::Lock lock = engine::AtomicFile::lockFolderOf(mPath);
        char byte = lock ? 'y' : 'n';
        // The child sends its answer and then blocks in read. The lock object stays in scope
        // meanwhile, so the folder remains locked until the parent writes its byte.
        if (::write(ready[1], &byte, 1) != 1 || ::read(hold[0], &byte, 1) != 1) {
            _exit(2);
        }
        _exit(0);
    }
    char byte = 0;
    // The parent must not go on until the child has the lock, or its first flush could get there
    // before the child and succeed.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });

    UserDefault store(mPath);
    store.setBoolForKey("sound", false);
    EXPECT_FALSE(store.flush()) << "the lock was never had";
    EXPECT_LT(engine::AtomicFile::lockWait(), engine::AtomicFile::kLockWait)
        << "a holder that outlasted one wait is not waited for in full again";
    // Another store in the same folder needs the same lock. It fails too but adds no second line,
    // so both the report and the shortened wait are shared by the stores and not kept by each one.
    UserDefault window((mFolder / "Window.store").string());
    window.setStringForKey("width", "500");
    EXPECT_FALSE(window.flush());
    ASSERT_EQ(lines.size(), 1u) << "one line says so, however many writes it stops";
    EXPECT_NE(lines[0].find(mFolder.string()), std::string::npos) << lines[0];
    EXPECT_FALSE(store.getBoolForKey("sound", true)) << "kept in memory";

    ASSERT_EQ(::write(hold[1], "x", 1), 1);
    int status = 0;
    // Waiting for the child to end makes sure the lock has been released before the next flush
    // tries to take it.
    waitpid(pid, &status, 0);
    // No value is set again before this flush. The failed one left its change pending, and getting
    // the lock also brings the full waiting time back.
    EXPECT_TRUE(store.flush()) << "the next flush, once the lock is free, saves what was kept";
    EXPECT_EQ(engine::AtomicFile::lockWait(), engine::AtomicFile::kLockWait);
    EXPECT_EQ(UserDefault(mPath).getStringForKey("sound"), "false");
    engine::setLogSink({});
    for (const int fd : {hold[0], hold[1], ready[0], ready[1]}) {
        close(fd);
    }
}
