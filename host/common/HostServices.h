#pragma once
// The host application's side of the bridge, for any host that runs the game on our engine (the
// desktop program, later the browser page): the five static methods the game looks up, and what
// the host draws over the game (its banner strip and its leaderboard).
//
//   "getAdsHeight"            the banner height the host was started with
//   "submitScore"             asks the library's native getScore and records the total
//   "showLeaderboard"         shows the stored list over the game
//   "isLeaderboardAvailable"  whether the list can be stored
//   "moreGames"               opens the page of further games with the platform's URL opener
//
// One instance lives while the director runs; its destructor takes every method and drawing
// back, so nothing of the host is left registered after it.

#include <functional>
#include <string>

#include "Leaderboard.h"

namespace engine {
class Director;
class Node;
namespace backend {
class Platform;
}
}  // namespace engine

class LeaderboardOverlay;

struct HostServiceSettings {
    float bannerHeight = 0.0f;
    std::string moreGamesUrl;
    std::string fontFile = "font/Bayday.ttf";  // relative to the assets root
    std::string closeHint = "Click or press Esc to close";
    // Runs a change of the stored list once the host's other copies of the game have had their
    // say: a browser's tabs each hold a copy of the folder that the folder's lock cannot see,
    // so the page reads theirs back first. Empty: at once (the lock covers every process).
    std::function<void(std::function<void()>)> withFreshFiles;
};

class HostServices {
public:
    // leaderboardPath empty: no leaderboard can be stored (isLeaderboardAvailable says false).
    HostServices(engine::backend::Platform& platform, HostServiceSettings settings, const std::string& leaderboardPath);
    ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    // The list's file in the platform's per-user folder for the engine's identity; empty when
    // there is no such folder.
    static std::string defaultLeaderboardPath(engine::backend::Platform& platform);

    void registerMethods();
    // Puts the banner strip and the (hidden) leaderboard above every scene and lets the
    // leaderboard take input first while it is up. Call once the window size is known.
    void attach(engine::Director* director);
    // The window took a new shape: what the host draws over the game is built again for it.
    void reattach();

    Leaderboard& leaderboard() { return mLeaderboard; }
    // Null before attach.
    LeaderboardOverlay* overlay() const { return mOverlay; }

private:
    void showLeaderboard();
    void moreGames();

    engine::backend::Platform& mPlatform;
    HostServiceSettings mSettings;
    Leaderboard mLeaderboard;
    engine::Director* mDirector = nullptr;
    // Retained: the root drawn above every scene (also retained by the director while attached).
    engine::Node* mRoot = nullptr;
    // Not retained: owned by mRoot as its child.
    LeaderboardOverlay* mOverlay = nullptr;
};
