/*
 * Answers the static calls the game makes through the host bridge and hangs the banner strip on
 * the director. Each registered entry is a class path, a method name and a signature paired with a
 * lambda. The reported banner height and the drawn strip both come from the same option, so the
 * layout and the band agree. The destructor undoes both halves.
 */
#include "DesktopHost.h"

#include <cstdio>

#include "BannerStrip.h"
#include "engine/scene/Director.h"
#include "engine/services/HostBridge.h"
#include "engine/backend/Backend.h"

namespace {
constexpr const char* kAds = "com/tallowbay/utils/AdsUtility";
constexpr const char* kScore = "com/tallowbay/utils/ScoreUtility";
constexpr const char* kUrl = "com/tallowbay/utils/URLUtility";
}  // namespace

DesktopHost::DesktopHost(const HostOptions& options, engine::backend::Platform& platform)
    : mOptions(options), mPlatform(platform) {}

DesktopHost::~DesktopHost() {
    engine::HostBridge::clearStaticMethods();
    engine::Director::getInstance()->setNotificationNode(nullptr);
}

void DesktopHost::registerMethods() {
    using engine::HostBridge;
    // Copied into a local so that the lambda holds the number itself and not a pointer to this
    // host.
    const float banner = mOptions.bannerHeight;
    HostBridge::registerStaticMethod(kAds, "getAdsHeight", "()F", [banner] { return HostBridge::HostValue(banner); });
    // A desktop has no leaderboard service yet: the game then offers no high-scores entry.
    HostBridge::registerStaticMethod(kScore, "isLeaderboardAvailable", "()Z", [] { return HostBridge::HostValue(false); });
    // The call carries no score; the lambda asks for it through the bridge and prints nothing when
    // no value comes back.
    HostBridge::registerStaticMethod(kScore, "submitScore", "()V", [] {
        // A real host fetches the score through the library's native method, as a phone's would.
        if (auto score = HostBridge::callNativeIntMethod(kScore, "getScore", "()I")) {
            std::printf("card-recall: score submitted: %d\n", static_cast<int>(*score));
        }
        return HostBridge::HostValue();
    });
    HostBridge::registerStaticMethod(kScore, "showLeaderboard", "()V", [] { return HostBridge::HostValue(); });
    HostBridge::registerStaticMethod(kUrl, "moreGames", "()V", [] { return HostBridge::HostValue(); });
}

// With a height of 0 the director's notification node is left as it was.
void DesktopHost::attachBanner(engine::Director* director) {
    if (mOptions.bannerHeight > 0.0f) {
        director->setNotificationNode(BannerStrip::create(mOptions.bannerHeight));
    }
}
