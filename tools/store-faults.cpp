// Fault injection for the two files the game keeps for the player: the key-value store and the
// host's leaderboard. Writer processes toggle the sound setting (flushing the store each time)
// or record totals in the leaderboard, 200 times each, and are killed with SIGKILL at a random
// moment; after every kill both files must read back valid and hold the state of a flush that
// was done or was being done when the kill came. Then the same with two writers at once on the
// same files. Exit status 0 when every round held, 1 when one did not.
//
//     store-faults FOLDER [ROUNDS] [SEED]
//
// The writers say what they are doing through a page of shared memory: the number of the flush
// they began and of the last one they finished.

#include "Leaderboard.h"
#include "engine/core/Identity.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kOperations = 200;

struct Progress {
    std::atomic<int> begun{0};
    std::atomic<int> done{0};
};

// One writer's progress on each of the two files.
struct Shared {
    Progress store;
    Progress board;
};

// The store after flush i of writer w: the sound as toggled, and who wrote it when.
void storeWriter(const std::string& path, int writer, Progress& progress) {
    engine::UserDefault store(path);
    for (int i = 1; i <= kOperations; ++i) {
        store.setBoolForKey("sound", i % 2 == 0);
        store.setStringForKey("writer", std::to_string(writer));
        store.setStringForKey("flush", std::to_string(i));
        progress.begun.store(i);
        if (store.flush()) {
            progress.done.store(i);
        }
    }
}

// Writer w's run reaches 10 * i after its i-th record.
void boardWriter(const std::string& path, int writer, Progress& progress) {
    Leaderboard board(path);
    for (int i = 1; i <= kOperations; ++i) {
        progress.begun.store(i);
        if (board.record(static_cast<std::int32_t>(10 * i + writer))) {
            progress.done.store(i);
        }
    }
}

bool nothingCorrupt(const fs::path& folder, std::string& why) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            why = "a file was moved aside as corrupt: " + entry.path().filename().string();
            return false;
        }
    }
    return true;
}

// What the store file holds now: its writer and flush, "" when there is no file.
std::string storeState(const std::string& path) {
    if (!fs::exists(path)) {
        return "";
    }
    const auto bytes = engine::FileUtils::getInstance()->getFileData(path);
    const auto entries = bytes ? engine::UserDefault::parseStore(*bytes) : std::nullopt;
    if (!entries) {
        return "unreadable";
    }
    const auto writer = entries->find("writer");
    const auto flush = entries->find("flush");
    return (writer != entries->end() ? writer->second : "?") + "/" + (flush != entries->end() ? flush->second : "?");
}

// The store holds the state it had before the round, or one writer's done or begun flush.
bool storeHolds(const std::string& path, const std::vector<Shared*>& writers, const std::string& previous,
                std::string& why) {
    const std::string now = storeState(path);
    if (now == "unreadable") {
        why = "the store does not read back";
        return false;
    }
    bool finished = false;
    for (const Shared* w : writers) {
        finished = finished || w->store.done.load() > 0;
    }
    if (now == previous && !finished) {
        return true;  // killed before any flush of this round was done
    }
    if (now.empty()) {
        why = "no store after a finished flush";
        return false;
    }
    const auto bytes = engine::FileUtils::getInstance()->getFileData(path);
    const auto entries = engine::UserDefault::parseStore(*bytes);
    const auto value = [&](const char* key) {
        const auto found = entries->find(key);
        return found == entries->end() ? std::string() : found->second;
    };
    const int writer = std::atoi(value("writer").c_str());
    const int flush = std::atoi(value("flush").c_str());
    if (writer < 0 || writer >= static_cast<int>(writers.size())) {
        why = "the store names no writer";
        return false;
    }
    const Progress& p = writers[static_cast<std::size_t>(writer)]->store;
    if (flush != p.done.load() && flush != p.begun.load()) {
        why = "the store holds flush " + std::to_string(flush) + " of writer " + std::to_string(writer) +
              ", which finished " + std::to_string(p.done.load()) + " and began " + std::to_string(p.begun.load());
        return false;
    }
    if (value("sound") != (flush % 2 == 0 ? "true" : "false")) {
        why = "the sound setting does not match its flush";
        return false;
    }
    return true;
}

// The leaderboard reads back and counts every total recorded, and at most the ones under way.
bool boardHolds(const std::string& path, const std::vector<Shared*>& writers, std::uint64_t before, std::string& why) {
    if (!fs::exists(path)) {
        return before == 0;
    }
    const auto bytes = engine::FileUtils::getInstance()->getFileData(path);
    const auto data = bytes ? Leaderboard::parseLeaderboard(*bytes) : std::nullopt;
    if (!data) {
        why = "the leaderboard does not read back";
        return false;
    }
    std::uint64_t done = before;
    std::uint64_t begun = before;
    for (const Shared* w : writers) {
        done += static_cast<std::uint64_t>(w->board.done.load());
        begun += static_cast<std::uint64_t>(w->board.begun.load());
    }
    if (data->lastSerial < done || data->lastSerial > begun) {
        why = "the leaderboard counts " + std::to_string(data->lastSerial) + " totals, not between " +
              std::to_string(done) + " and " + std::to_string(begun);
        return false;
    }
    return true;
}

std::uint64_t boardCount(const std::string& path) {
    const auto bytes = engine::FileUtils::getInstance()->getFileData(path);
    const auto data = bytes ? Leaderboard::parseLeaderboard(*bytes) : std::nullopt;
    return data ? data->lastSerial : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: store-faults FOLDER [ROUNDS] [SEED]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
    std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : std::random_device{}());
    engine::Identity identity;
    identity.storeHeader = "card-recall-store";
    engine::setIdentity(identity);
    fs::create_directories(folder);
    const std::string storePath = (folder / "UserDefault.store").string();
    const std::string boardPath = Leaderboard::pathInFolder(folder.string());

    void* page = mmap(nullptr, sizeof(Shared) * 2, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        std::perror("store-faults: mmap");
        return 2;
    }
    auto* shared = static_cast<Shared*>(page);
    int failures = 0;
    long kills = 0;
    for (const int writers : {1, 2}) {
        for (int round = 0; round < rounds; ++round) {
            std::vector<Shared*> progress;
            std::vector<pid_t> children;
            const std::uint64_t before = boardCount(boardPath);
            const std::string previous = storeState(storePath);
            for (int w = 0; w < writers; ++w) {
                Shared* mine = new (&shared[w]) Shared();
                progress.push_back(mine);
                const pid_t pid = fork();
                if (pid == 0) {
                    // Both files at once, as the game does: one thread each.
                    std::thread board([&] { boardWriter(boardPath, w, mine->board); });
                    storeWriter(storePath, w, mine->store);
                    board.join();
                    _exit(0);
                }
                children.push_back(pid);
            }
            // Anywhere from before the first write to the middle of the run.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300000));
            for (const pid_t pid : children) {
                kill(pid, SIGKILL);
            }
            for (const pid_t pid : children) {
                waitpid(pid, nullptr, 0);
                ++kills;
            }
            std::string why;
            if (!storeHolds(storePath, progress, previous, why) || !boardHolds(boardPath, progress, before, why) ||
                !nothingCorrupt(folder, why)) {
                ++failures;
                std::fprintf(stderr, "store-faults: %d writer(s), round %d: %s\n", writers, round, why.c_str());
            }
        }
        std::printf("store-faults: %d writer(s) at once, %d rounds killed at random moments\n", writers, rounds);
    }
    // One clean write at the end removes what the killed writers left behind.
    engine::UserDefault store(storePath);
    store.setStringForKey("flush", "end");
    if (!store.flush()) {
        ++failures;
        std::fprintf(stderr, "store-faults: the store cannot be written after the kills\n");
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos &&
            entry.path().filename().string().rfind("UserDefault.store", 0) == 0) {
            ++failures;
            std::fprintf(stderr, "store-faults: a temporary file stays: %s\n", entry.path().c_str());
        }
    }
    std::printf("store-faults: %ld kills, %d failures\n", kills, failures);
    return failures == 0 ? 0 : 1;
}
