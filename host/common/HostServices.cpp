/*
 * Answers the game's calls to its host and keeps the host's own drawing above the game.
 * registerMethods binds each call to a handler here; attach builds one retained root holding the
 * banner strip, the leaderboard and the notice, and hooks an event filter so that the dialogs see
 * input before the game. The dialogs' pointers are null until attach, so the code that uses them
 * checks first. A score travels from the game's native method into the stored list, and the serial
 * it got there is kept so that the leaderboard can mark that row.
 */
#include "HostServices.h"

#include <utility>

#include "BannerStrip.h"
#include "LeaderboardOverlay.h"
#include "NoticeOverlay.h"
#include "contract/HostContract.h"
#include "engine/backend/Backend.h"
#include "engine/core/Identity.h"
#include "engine/core/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/HostBridge.h"

// Each string is copied into the settings, so the pointer localized returns need only last for the
// call, but it must not be null. Words not set here keep what the settings already held.
void useGameTexts(HostServiceSettings& settings, const std::function<const char*(const char*)>& localized) {
    settings.pageNotOpened = localized("more.games.unavailable");
    settings.scoresTexts.title = localized("menu.high.scores");
    settings.scoresTexts.none = localized("scores.none");
    settings.scoresTexts.hint = localized("scores.hint");
    settings.scoresTexts.newRow = localized("scores.new");
}

HostServices::HostServices(engine::backend::Platform& platform, HostServiceSettings settings,
                           const std::string& leaderboardPath)
    : mPlatform(platform), mSettings(std::move(settings)), mLeaderboard(leaderboardPath) {}

// The registered methods and the event filter both hold this object's address, so they go first.
// The notification node is cleared only while it is still our root, so that a node someone else
// has set since stays.
HostServices::~HostServices() {
    engine::HostBridge::clearStaticMethods();
    if (mDirector != nullptr) {
        mDirector->setEventFilter({});
        if (mDirector->getNotificationNode() == mRoot) {
            mDirector->setNotificationNode(nullptr);
        }
    }
    engine::setRetained(mRoot, static_cast<engine::Node*>(nullptr));
}

// The folder follows the identity at the time of the call, so the engine's identity has to be set
// before.
std::string HostServices::defaultLeaderboardPath(engine::backend::Platform& platform) {
    const engine::Identity& who = engine::identity();
    return Leaderboard::pathInFolder(platform.userDataFolder(who.organisation, who.application));
}

void HostServices::registerMethods() {
    using engine::HostBridge;
    using namespace hostcontract;
    // Copied into the handler, so a later change of the settings does not reach it; the other
    // handlers go through this object.
    const float banner = mSettings.bannerHeight;
    registerHostMethod(kGetAdsHeight, [banner] { return HostBridge::HostValue(banner); });
    registerHostMethod(kIsLeaderboardAvailable, [this] { return HostBridge::HostValue(mLeaderboard.isAvailable()); });
    registerHostMethod(kSubmitScore, [this] {
        // As a phone's host would: the score comes from the library's native method.
        if (const auto score = callNative(kGetScore)) {
            // Holds its own copy of the total because withFreshFiles may run it after this handler
            // has returned. mJustMade changes only when the total was stored, so a failed store
            // leaves the earlier mark.
            auto record = [this, total = *score] {
                if (mLeaderboard.record(total)) {
                    mJustMade = mLeaderboard.read().lastSerial;
                }
            };
            if (mSettings.withFreshFiles) {
                mSettings.withFreshFiles(record);
            } else {
                record();
            }
        }
        return HostBridge::HostValue();
    });
    registerHostMethod(kShowLeaderboard, [this] {
        showLeaderboard();
        return HostBridge::HostValue();
    });
    registerHostMethod(kMoreGames, [this] {
        moreGames();
        return HostBridge::HostValue();
    });
}

void HostServices::attach(engine::Director* director) {
    if (director == nullptr || mRoot != nullptr) {
        return;
    }
    // A set mRoot makes a second call do nothing, which is why reattach must clear it before it
    // calls here.
    mDirector = director;
    engine::setRetained(mRoot, engine::Node::create());
    if (mSettings.bannerHeight > 0.0f) {
        mRoot->addChild(BannerStrip::create(mSettings.bannerHeight), 0);
    }
    mOverlay = LeaderboardOverlay::create(mSettings.fontFile, mSettings.closeHint, mSettings.bannerHeight,
                                          mSettings.scoresTexts);
    if (mOverlay != nullptr) {
        mRoot->addChild(mOverlay, 1);
    }
    mNotice = NoticeOverlay::create(mSettings.fontFile, mSettings.closeHint, mSettings.bannerHeight);
    if (mNotice != nullptr) {
        mRoot->addChild(mNotice, 2);
    }
    // The numbers given to addChild set the layers: banner 0, leaderboard 1, notice 2. handleEvent
    // asks the dialogs in the opposite order, and the two must stay in step.
    director->setNotificationNode(mRoot);
    director->setEventFilter([this](const engine::backend::Event& event) { return handleEvent(event); });
}

void HostServices::reattach() {
    engine::Director* director = mDirector;
    if (director == nullptr) {
        return;
    }
    director->setEventFilter({});
    if (director->getNotificationNode() == mRoot) {
        director->setNotificationNode(nullptr);
    }
    // These point at children of the root, so they are cleared before the root is let go; attach
    // then fills them with new dialogs, which do not take over what the old ones showed.
    mOverlay = nullptr;
    mNotice = nullptr;
    engine::setRetained(mRoot, static_cast<engine::Node*>(nullptr));
    attach(director);
}

bool HostServices::handleEvent(const engine::backend::Event& event) {
    // Reported when a page fails after openUrl has already returned; it shows the same notice as
    // an immediate failure in moreGames.
    if (event.type == engine::backend::Event::Type::UrlNotOpened) {
        showPageNotOpened();
        return true;
    }
    // The topmost dialog that is up takes the event.
    if (mNotice != nullptr && mNotice->handleEvent(event)) {
        return true;
    }
    return mOverlay != nullptr && mOverlay->handleEvent(event);
}

void HostServices::showNotice(const std::string& text) {
    if (mNotice != nullptr) {
        mNotice->show(text);
    }
}

void HostServices::showPageNotOpened() {
    // With the address under it, so that the player can open it some other way.
    showNotice(mSettings.pageNotOpened + "\n" + mSettings.moreGamesUrl);
}

// Only the difference between two readings is used, so the clock may start anywhere but must not
// run backwards.
double HostServices::now() const { return mSettings.clock ? mSettings.clock() : mPlatform.monotonicSeconds(); }

void HostServices::showLeaderboard() {
    // Reads the file at each opening, so totals stored meanwhile by another running copy appear
    // too.
    if (mOverlay != nullptr) {
        mOverlay->show(mLeaderboard.read(), mJustMade);
    }
}

void HostServices::moreGames() {
    // The platform opens web pages only, and never waits for the browser.
    if (mSettings.moreGamesUrl.empty()) {
        if (!mSettings.noMoreGamesPage.empty()) {
            showNotice(mSettings.noMoreGamesPage);
        }
        return;
    }
    // With a page asked for at 10.0 seconds, a press at 11.5 is dropped and one at 12.0 goes
    // through. A dropped press does not move the stored time, so the wait runs from the last
    // attempt; a failed attempt counts as one.
    const double time = now();
    if (mLastMoreGames && time - *mLastMoreGames < kMoreGamesInterval) {
        return;
    }
    mLastMoreGames = time;
    if (!mPlatform.openUrl(mSettings.moreGamesUrl)) {
        showPageNotOpened();
    }
}
