#pragma once
// The desktop host's command line.

#include <string>

struct HostOptions {
    int width = 480;
    int height = 800;
    float bannerHeight = 0.0f;
    std::string assetsDir;
    std::string screenshotPath;
    int frames = 1;
    bool help = false;
};

// False with a message for anything it does not understand; options are left half-filled then.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);
const char* hostUsage();
