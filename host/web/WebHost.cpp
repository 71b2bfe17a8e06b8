#include "WebHost.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/services/HostBridge.h"

namespace {
constexpr const char* kAds = "com/tallowbay/utils/AdsUtility";
constexpr const char* kScore = "com/tallowbay/utils/ScoreUtility";
constexpr const char* kUrl = "com/tallowbay/utils/URLUtility";

// clang-format off
// The page of further games sits beside the game's page, wherever that is served from.
EM_JS(char*, card_recall_more_games_url, (), {
    return stringToNewUTF8(new URL("more-games.html", document.baseURI).href);
});
// clang-format on

std::string moreGamesUrl() {
    char* url = card_recall_more_games_url();
    std::string result = url != nullptr ? url : "";
    std::free(url);
    return result;
}
}  // namespace

WebHost::WebHost(engine::backend::Platform& platform) : mPlatform(platform) {}

WebHost::~WebHost() { engine::HostBridge::clearStaticMethods(); }

void WebHost::registerMethods() {
    using engine::HostBridge;
    HostBridge::registerStaticMethod(kAds, "getAdsHeight", "()F", [] { return HostBridge::HostValue(0.0f); });
    // Until the page keeps scores the game offers no high-scores entry.
    HostBridge::registerStaticMethod(kScore, "isLeaderboardAvailable", "()Z", [] { return HostBridge::HostValue(false); });
    HostBridge::registerStaticMethod(kScore, "submitScore", "()V", [] { return HostBridge::HostValue(); });
    HostBridge::registerStaticMethod(kScore, "showLeaderboard", "()V", [] { return HostBridge::HostValue(); });
    HostBridge::registerStaticMethod(kUrl, "moreGames", "()V", [this] {
        mPlatform.openUrl(moreGamesUrl());
        return HostBridge::HostValue();
    });
}
