#pragma once
// The bridge between the challenge score and the leaderboard of the host application. After
// every won challenge level the game scene stores its running total here and asks the host to
// submit it; the host reads the total back through the native method getScore, possibly from
// a thread of its own. The main menu asks the host whether a leaderboard exists and to show it.
// A host without these methods is skipped silently.

#include <atomic>
#include <cstdint>

#include "contract/HostContract.h"

class ScoreUtility {
public:
    static constexpr const char* kHostClass = hostcontract::kScoreUtility;

    // The latest total handed over, 0 at program start. Written on the main thread only; atomic
    // because the host may read it from any thread.
    static std::atomic<std::uint32_t> mTotalScore;

    static std::uint32_t getTotalScore();
    static void setTotalScore(std::uint32_t score);
    // The host's "submitScore" ()V; it is expected to fetch the total through getScore.
    static void submitScore();
    // The host's "showLeaderboard" ()V.
    static void showLeaderboard();
    // The host's "isLeaderboardAvailable" ()Z; false when the host has no such method.
    static bool isLeaderboardAvailable();

    // The native "getScore" ()I the host calls, offered from the moment the library is loaded:
    // the total as a 32-bit integer. Safe on any thread.
    static std::int32_t getScore();

private:
    ScoreUtility() = default;
};
