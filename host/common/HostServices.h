#pragma once
// The host application's side of the bridge, for any host that runs the game on our engine (the
// desktop program, the browser page): the static methods the game looks up, and what the
// host draws over the game (its banner strip, its leaderboard and its notices).
//
//   "getAdsHeight"            the banner height the host was started with
//   "submitScore"             asks the library's native getScore and records the total; keeps
//                             the level's getLevelSecondsLeft for the run under way
//   "showLeaderboard"         shows the stored list over the game
//   "isLeaderboardAvailable"  whether the list can be stored
//   "submitRun"               records the challenge run that ended in the progress history
//                             (getRunTotal, getRunLevelReached and the seconds kept)
//   "submitPracticeLevel"     counts a practice level in the history's tally (getPracticeResult)
//   "prefersReducedMotion"    whether the player's system asks for less motion (the setting's
//                             first value)
//   "moreGames"               opens the page of further games with the platform's URL opener, at
//                             most once in kMoreGamesInterval; a page that cannot be opened says so
//
// One instance lives while the director runs; its destructor takes every method and drawing
// back, so nothing of the host is left registered after it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Leaderboard.h"
#include "LeaderboardOverlay.h"
#include "RunHistory.h"

namespace engine {
class Director;
class Node;
namespace backend {
class Platform;
struct Event;
}  // namespace backend
}  // namespace engine

class NoticeOverlay;

struct HostServiceSettings {
    float bannerHeight = 0.0f;
    std::string moreGamesUrl;
    std::string fontFile = "font/Bayday.ttf";  // relative to the assets root
    std::string closeHint = "Click or press Esc to close";
    // The notice when the page of further games cannot be opened (its address goes under it).
    std::string pageNotOpened = "The page could not be opened";
    // The notice "more games" shows when there is no page of further games (moreGamesUrl
    // empty); empty: it does nothing then.
    std::string noMoreGamesPage;
    // The player's system asks for less motion (a browser's prefers-reduced-motion).
    bool prefersReducedMotion = false;
    // The high-scores panel's own words.
    LeaderboardTexts scoresTexts;
    // Seconds on any steady clock, for the more-games debounce; empty: the platform's.
    std::function<double()> clock;
    // Runs a change of the stored list once the host's other copies of the game have had their
    // say: a browser's tabs each hold a copy of the folder that the folder's lock cannot see,
    // so the page reads theirs back first. Empty: at once (the lock covers every process).
    std::function<void(std::function<void()>)> withFreshFiles;
};

// Fills the panel's words and the unopened-page notice from the game's strings (localized is
// the game's localizedString; the host library does not link the game itself).
void useGameTexts(HostServiceSettings& settings, const std::function<const char*(const char*)>& localized);

class HostServices {
public:
    // A key held down or pressed again and again opens one page, not one per press.
    static constexpr double kMoreGamesInterval = 2.0;

    // leaderboardPath empty: no leaderboard can be stored (isLeaderboardAvailable says false).
    HostServices(engine::backend::Platform& platform, HostServiceSettings settings, const std::string& leaderboardPath);
    ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    // The list's file in the platform's per-user folder for the engine's identity; empty when
    // there is no such folder.
    static std::string defaultLeaderboardPath(engine::backend::Platform& platform);

    void registerMethods();
    // Puts the banner strip, the (hidden) leaderboard and the (hidden) notice above every scene
    // and lets them take input first while they are up. Call once the window size is known.
    void attach(engine::Director* director);
    // The window took a new shape: what the host draws over the game is built again for it.
    void reattach();

    // A message of one or two lines ('\n' between them) in a panel over the game, until the player
    // puts it away; over the leaderboard when that is up. Nothing before attach.
    void showNotice(const std::string& text);

    Leaderboard& leaderboard() { return mLeaderboard; }
    // Beside the leaderboard, in the same folder.
    RunHistory& history() { return mHistory; }
    // Null before attach.
    LeaderboardOverlay* overlay() const { return mOverlay; }
    NoticeOverlay* notice() const { return mNotice; }

private:
    void showLeaderboard();
    void moreGames();
    void recordRun();
    void recordPracticeLevel();
    // Runs a change of a stored file as withFreshFiles says.
    void withFreshFiles(std::function<void()> change);
    bool handleEvent(const engine::backend::Event& event);
    void showPageNotOpened();
    double now() const;

    engine::backend::Platform& mPlatform;
    HostServiceSettings mSettings;
    Leaderboard mLeaderboard;
    RunHistory mHistory;
    // The seconds left on each level the current run has won, as the game reported them.
    std::vector<std::int32_t> mRunSeconds;
    engine::Director* mDirector = nullptr;
    // Retained: the root drawn above every scene (also retained by the director while attached).
    engine::Node* mRoot = nullptr;
    // Not retained: owned by mRoot as its children.
    LeaderboardOverlay* mOverlay = nullptr;
    NoticeOverlay* mNotice = nullptr;
    // When the page of further games was last asked for.
    std::optional<double> mLastMoreGames;
    // The serial of the total this session recorded last: the leaderboard marks it "new".
    std::optional<std::uint64_t> mJustMade;
};
