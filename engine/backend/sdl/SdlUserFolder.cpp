#include "engine/backend/sdl/SdlUserFolder.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

namespace engine::backend {
namespace {

// Why folder may not hold the player's files, or empty when it may. A browser's file system has
// one user, and makes its folders writable by all: there is no one else to refuse.
std::string refusal(const std::string& folder) {
#if defined(__EMSCRIPTEN__)
    static_cast<void>(folder);
    return {};
#else
    struct stat link {};
    struct stat info {};
    if (::lstat(folder.c_str(), &link) != 0 || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return "it is not a folder";
    }
    const uid_t user = ::geteuid();
    if (link.st_uid != user || info.st_uid != user) {
        return "it belongs to another user";
    }
    if ((info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && info.st_gid != ::getegid())) {
        return "other users can write to it";
    }
    return {};
#endif
}

// SDL's pref path with XDG_DATA_HOME as the XDG rules read it: an empty or relative value is
// unset for the call, and put back after it (a program started from the game inherits it).
char* prefPath(const std::string& organisation, const std::string& application) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome == nullptr || dataHome[0] == '/') {
        return SDL_GetPrefPath(organisation.c_str(), application.c_str());
    }
    const std::string kept = dataHome;
    unsetenv("XDG_DATA_HOME");
    char* folder = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
    return folder;
}

}  // namespace

std::string sdlUserFolder(const std::string& organisation, const std::string& application,
                          std::set<std::string>& said) {
    char* made = prefPath(organisation, application);
    if (made == nullptr) {
        return {};
    }
    std::string folder(made);
    SDL_free(made);
    // The application's folder, then the organisation's around it: both are the game's own.
    const std::string applicationFolder = folder.substr(0, folder.size() - 1);
    const std::string organisationFolder = applicationFolder.substr(0, applicationFolder.rfind('/'));
    for (const std::string& checked : {organisationFolder, applicationFolder}) {
        const std::string why = refusal(checked);
        if (!why.empty()) {
            if (said.insert(checked).second) {
                logf("the folder %s is not used (%s): nothing is saved this time", checked.c_str(), why.c_str());
            }
            return {};
        }
    }
    return folder;
}

}  // namespace engine::backend
