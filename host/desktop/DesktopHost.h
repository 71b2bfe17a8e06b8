#pragma once
// The desktop side of the host bridge: the static methods a phone's host application would
// offer (banner height, leaderboard, more games), and the banner strip itself, drawn as a plain
// band at the bottom of the window so that the layout's free strip can be seen.

#include "HostOptions.h"

namespace engine {
class Director;
namespace backend {
class Platform;
}
}  // namespace engine

class DesktopHost {
public:
    DesktopHost(const HostOptions& options, engine::backend::Platform& platform);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void registerMethods();
    // Draws the banner strip above every scene when one was asked for.
    void attachBanner(engine::Director* director);

private:
    HostOptions mOptions;
    engine::backend::Platform& mPlatform;
};
