#include "common/ScoreUtility.h"

#include "contract/HostContract.h"
#include "engine/services/HostBridge.h"

std::atomic<std::uint32_t> ScoreUtility::mTotalScore{0};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the host reads the total without a lock");

namespace {

// The host may look for the native as soon as the library is in memory, as it would for a JNI
// library's natives, so it is registered when the library is loaded.
[[maybe_unused]] const bool gScoreNativeRegistered = [] {
    hostcontract::registerNative(hostcontract::kGetScore, &ScoreUtility::getScore);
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
