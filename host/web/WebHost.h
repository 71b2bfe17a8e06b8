#pragma once
// The browser's side of the host bridge: the static methods a phone's host application offers
// (banner height, leaderboard, more games). A page has no banner; "more games" opens the page
// of further games in a new tab.

namespace engine::backend {
class Platform;
}

class WebHost {
public:
    explicit WebHost(engine::backend::Platform& platform);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void registerMethods();

private:
    engine::backend::Platform& mPlatform;
};
