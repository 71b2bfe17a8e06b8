#include "common/ScoreUtility.h"

#include "contract/HostContract.h"
#include "engine/services/HostBridge.h"

std::atomic<std::uint32_t> ScoreUtility::mTotalScore{0};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the host reads the total without a lock");

namespace {

// What the host reads back through the natives below, from any thread.
std::atomic<std::uint32_t> gLevelSecondsLeft{0};
std::atomic<std::uint32_t> gRunTotal{0};
std::atomic<std::uint32_t> gRunLevelReached{0};
std::atomic<std::int32_t> gPracticeResult{0};

// The host may look for the natives as soon as the library is in memory, as it would for a JNI
// library's natives, so they are registered when the library is loaded.
[[maybe_unused]] const bool gScoreNativeRegistered = [] {
    using namespace hostcontract;
    registerNative(kGetScore, &ScoreUtility::getScore);
    registerNative(kGetLevelSecondsLeft, [] { return static_cast<std::int32_t>(gLevelSecondsLeft.load()); });
    registerNative(kGetRunTotal, [] { return static_cast<std::int32_t>(gRunTotal.load()); });
    registerNative(kGetRunLevelReached, [] { return static_cast<std::int32_t>(gRunLevelReached.load()); });
    registerNative(kGetPracticeResult, [] { return gPracticeResult.load(); });
    return true;
}();

}  // namespace

std::uint32_t ScoreUtility::getTotalScore() { return mTotalScore.load(); }

void ScoreUtility::setTotalScore(std::uint32_t score) { mTotalScore.store(score); }

void ScoreUtility::submitScore() {
    engine::HostBridge::MethodInfo method;
    if (hostcontract::lookUp(method, hostcontract::kSubmitScore)) {
        engine::HostBridge::callStaticVoidMethod(method);
    }
}

void ScoreUtility::setLevelSecondsLeft(std::uint32_t seconds) { gLevelSecondsLeft.store(seconds); }

void ScoreUtility::submitRun(std::uint32_t total, std::uint32_t levelReached) {
    gRunTotal.store(total);
    gRunLevelReached.store(levelReached);
    engine::HostBridge::MethodInfo method;
    if (hostcontract::lookUp(method, hostcontract::kSubmitRun)) {
        engine::HostBridge::callStaticVoidMethod(method);
    }
}

void ScoreUtility::submitPracticeLevel(std::int32_t difficulty, bool won) {
    gPracticeResult.store(difficulty * 2 + (won ? 1 : 0));
    engine::HostBridge::MethodInfo method;
    if (hostcontract::lookUp(method, hostcontract::kSubmitPracticeLevel)) {
        engine::HostBridge::callStaticVoidMethod(method);
    }
}

void ScoreUtility::showLeaderboard() {
    engine::HostBridge::MethodInfo method;
    if (hostcontract::lookUp(method, hostcontract::kShowLeaderboard)) {
        engine::HostBridge::callStaticVoidMethod(method);
    }
}

bool ScoreUtility::isLeaderboardAvailable() {
    engine::HostBridge::MethodInfo method;
    return hostcontract::lookUp(method, hostcontract::kIsLeaderboardAvailable) &&
           engine::HostBridge::callStaticBooleanMethod(method);
}

std::int32_t ScoreUtility::getScore() { return static_cast<std::int32_t>(mTotalScore.load()); }
