#pragma once
// Who the engine is running for. The engine names no application of its own: the application
// hands it this at start-up, before the surface opens or anything is stored, and the engine
// uses it for the window title, the per-user folder, the store's first line and the installed
// assets folder.

#include <string>

namespace engine {

struct Identity {
    std::string windowTitle;   // shown by the window and the task bar
    std::string organisation;  // the per-user folder is <user data>/<organisation>/<application>/
    std::string application;
    std::string storeHeader;  // the store file's first word, before its format version
    std::string shareFolder;  // installed assets are in <prefix>/share/<shareFolder>/assets
    std::string logPrefix;    // put before every line the engine logs
};

// Sets the identity and the log prefix that goes with it.
void setIdentity(const Identity& identity);
// The identity set last; every field empty before the first call.
const Identity& identity();

}  // namespace engine
