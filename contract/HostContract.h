#pragma once
// The names of the bridge between the game and its host application, written once: the class
// paths, method names and signatures that the game looks up (engine/services/HostBridge.h) and
// that every host registers (host/common/HostServices.cpp, for the desktop program and the
// browser page alike), and the one native the library offers the host. The bridge matches
// them exactly, so a name misspelt on one side would make a feature vanish without a word;
// both sides take them from here, and tests/host/HostContractTest.cpp checks that each host
// registers every method the game looks up.
//
// The values are the host application's own and must stay as they are.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "engine/services/HostBridge.h"

namespace hostcontract {

struct Method {
    const char* classPath;
    const char* name;
    const char* signature;  // JNI style: "()V" returns nothing, "()Z" a bool, "()F" a float, "()I" an int
};

inline constexpr const char* kAdsUtility = "com/tallowbay/utils/AdsUtility";
inline constexpr const char* kScoreUtility = "com/tallowbay/utils/ScoreUtility";
inline constexpr const char* kUrlUtility = "com/tallowbay/utils/URLUtility";

// The host's methods, looked up by the game.
// The banner strip's height in points, reserved at the bottom of the screen (GlobalUtility::heightAds).
inline constexpr Method kGetAdsHeight{kAdsUtility, "getAdsHeight", "()F"};
// Records the running challenge total, which the host reads back through kGetScore.
inline constexpr Method kSubmitScore{kScoreUtility, "submitScore", "()V"};
inline constexpr Method kShowLeaderboard{kScoreUtility, "showLeaderboard", "()V"};
// Whether the main menu offers the high scores at all.
inline constexpr Method kIsLeaderboardAvailable{kScoreUtility, "isLeaderboardAvailable", "()Z"};
// Opens the page of further games.
inline constexpr Method kMoreGames{kUrlUtility, "moreGames", "()V"};

inline constexpr std::array<Method, 5> kHostMethods{kGetAdsHeight, kSubmitScore, kShowLeaderboard,
                                                    kIsLeaderboardAvailable, kMoreGames};

// The library's native, called by the host: the running challenge total (ScoreUtility::getScore).
inline constexpr Method kGetScore{kScoreUtility, "getScore", "()I"};

// The bridge's calls, taking a method of this table.
// False when the host has no such method (the game then skips the call).
inline bool lookUp(engine::HostBridge::MethodInfo& info, const Method& method) {
    return engine::HostBridge::getStaticMethodInfo(info, method.classPath, method.name, method.signature);
}
inline void registerHostMethod(const Method& method, std::function<engine::HostBridge::HostValue()> fn) {
    engine::HostBridge::registerStaticMethod(method.classPath, method.name, method.signature, std::move(fn));
}
inline void registerNative(const Method& method, std::function<std::int32_t()> fn) {
    engine::HostBridge::registerNativeMethod(method.classPath, method.name, method.signature, std::move(fn));
}
inline std::optional<std::int32_t> callNative(const Method& method) {
    return engine::HostBridge::callNativeIntMethod(method.classPath, method.name, method.signature);
}

}  // namespace hostcontract
