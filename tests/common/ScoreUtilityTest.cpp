/*
 * Checks the total score in both directions between game and host. ScoreUtility stores the total;
 * submitScore sends no number but calls the host, which then reads the total back through a native
 * call, possibly from another thread. The tests play the host by registering methods on
 * HostBridge, which keeps them in static state until clearStaticMethods. The total is static too,
 * so the first test counts on a process where none has been set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/ScoreUtility.h"
#include "contract/HostContract.h"
#include "engine/services/HostBridge.h"

using engine::HostBridge;

namespace {

constexpr const char* kScore = hostcontract::kScoreUtility;

// Empty when the native call gives no answer; callers turn that into -1, which no test sets as a
// total.
std::optional<std::int32_t> hostReadsScore() { return hostcontract::callNative(hostcontract::kGetScore); }

// A host with the three leaderboard methods. Its submitScore fetches the score the way a phone's
// host does, from a thread of its own, and records what it read.
class LeaderboardHost {
public:
    // The registered functions capture this, so the object must stay at its address for as long as
    // they are registered.
    explicit LeaderboardHost(HostBridge::HostValue available) {
        hostcontract::registerHostMethod(hostcontract::kSubmitScore, [this] {
            calls.push_back("submitScore");
            std::thread reader([this] { submitted.push_back(hostReadsScore().value_or(-1)); });
            // Joining before returning means the score is recorded by the time submitScore comes
            // back, so the vector needs no lock.
            reader.join();
            return HostBridge::HostValue();
        });
        hostcontract::registerHostMethod(hostcontract::kShowLeaderboard, [this] {
            calls.push_back("showLeaderboard");
            return HostBridge::HostValue();
        });
        // Copies the answer, since the parameter is gone once the constructor ends.
        hostcontract::registerHostMethod(hostcontract::kIsLeaderboardAvailable, [this, available] {
            calls.push_back("isLeaderboardAvailable");
            return available;
        });
    }
    // Clears the whole static registry, not just these three methods, so no later call reaches a
    // destroyed host.
    ~LeaderboardHost() { HostBridge::clearStaticMethods(); }

    std::vector<std::string> calls;
    std::vector<std::int32_t> submitted;
};

}  // namespace

TEST(ScoreUtilityTest, TheHostReadsTheTotalItWasAskedToSubmit) {
    LeaderboardHost host(true);
    EXPECT_EQ(hostReadsScore(), 0) << "nothing won yet in this process";
    EXPECT_EQ(ScoreUtility::getTotalScore(), 0u);
    ScoreUtility::setTotalScore(150);
    ScoreUtility::submitScore();
    EXPECT_EQ(hostReadsScore(), 150);
    ScoreUtility::setTotalScore(350);
    ScoreUtility::submitScore();
    EXPECT_EQ(host.submitted, (std::vector<std::int32_t>{150, 350}));
    // Two entries for two submissions: setting the total does not call the host by itself.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"submitScore", "submitScore"}));
    EXPECT_EQ(ScoreUtility::getTotalScore(), 350u);
    EXPECT_EQ(ScoreUtility::getScore(), 350);
}

// On x86-64 an aligned 32-bit read never tears, so this can only fail where the read is checked:
// scripts/thread-check runs it under ThreadSanitizer (in CI), where a read that is not atomic
// is a reported race.
TEST(ScoreUtilityTest, AHostThreadReadingWhileTheGameWritesSeesOnlyTotalsThatWereSet) {
    std::atomic<bool> done{false};
    // Filled by the reader thread alone and looked at only after the join, so it needs no lock.
    std::set<std::int32_t> seen;
    std::thread reader([&] {
        while (!done.load()) {
            seen.insert(hostReadsScore().value_or(-1));
        }
        // One more read after done is seen. The last total was set before done was stored, so this
        // read must give 350 even if the loop never ran.
        seen.insert(hostReadsScore().value_or(-1));
    });
    for (int round = 0; round < 1000; ++round) {
        ScoreUtility::setTotalScore(150);
        ScoreUtility::setTotalScore(350);
    }
    done.store(true);
    reader.join();
    EXPECT_TRUE(seen.count(350)) << "the last total reaches the host's thread";
    for (std::int32_t value : seen) {
        // 0 is allowed because the reader may start before the first total is set.
        EXPECT_TRUE(value == 0 || value == 150 || value == 350) << value;
    }
}

// The host may answer with a bool or an integer; any integer here other than 0 counts as yes, as 2
// does.
TEST(ScoreUtilityTest, TheLeaderboardIsAvailableWhenTheHostSaysSo) {
    struct Case {
        HostBridge::HostValue answer;
        bool available;
    };
    for (const Case& c :
         {Case{true, true}, Case{false, false}, Case{std::int32_t{2}, true}, Case{std::int32_t{0}, false}}) {
        // A fresh host per case, so the call list starts empty and the earlier answer is
        // unregistered.
        LeaderboardHost host(c.answer);
        EXPECT_EQ(ScoreUtility::isLeaderboardAvailable(), c.available) << "answer index " << c.answer.index();
        ScoreUtility::showLeaderboard();
        // Exactly these two calls, also when the answer is no: showLeaderboard neither asks for
        // availability itself nor holds back.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"isLeaderboardAvailable", "showLeaderboard"}));
    }
}

TEST(ScoreUtilityTest, AHostWithoutTheLeaderboardMethodsIsSkipped) {
    // Other host methods, and the leaderboard's under other signatures, are not the ones asked for.
    std::vector<std::string> calls;
    hostcontract::registerHostMethod(hostcontract::kGetAdsHeight, [&calls] {
        calls.push_back("getAdsHeight");
        return HostBridge::HostValue(50.0f);
    });
    // Right class and name but another signature. The function would answer 1, so a lookup by name
    // alone would report the leaderboard as available.
    HostBridge::registerStaticMethod(kScore, hostcontract::kIsLeaderboardAvailable.name, "()I", [&calls] {
        calls.push_back("isLeaderboardAvailable ()I");
        return HostBridge::HostValue(std::int32_t{1});
    });
    HostBridge::registerStaticMethod(kScore, hostcontract::kSubmitScore.name, "(I)V", [&calls] {
        calls.push_back("submitScore (I)V");
        return HostBridge::HostValue();
    });
    ScoreUtility::setTotalScore(150);
    ScoreUtility::submitScore();
    ScoreUtility::showLeaderboard();
    EXPECT_FALSE(ScoreUtility::isLeaderboardAvailable());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ScoreUtility::getTotalScore(), 150u) << "the total is kept for a host that comes later";
    HostBridge::clearStaticMethods();
    EXPECT_FALSE(ScoreUtility::isLeaderboardAvailable()) << "no host methods at all";
    // Passes by returning with an empty registry.
    ScoreUtility::submitScore();
}
