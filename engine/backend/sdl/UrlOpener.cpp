#include "engine/backend/sdl/UrlOpener.h"

#if !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace engine::backend {

UrlOpener::~UrlOpener() {
#if !defined(__EMSCRIPTEN__)
    for (const Child& child : mChildren) {
        int status = 0;
        waitpid(child.pid, &status, WNOHANG);
    }
#endif
}

bool UrlOpener::open(const std::string& url, double now) {
#if defined(__EMSCRIPTEN__)
    static_cast<void>(url);
    static_cast<void>(now);
    return false;
#else
    // The address is one argument of its own: nothing in it is read by a shell.
    std::string program = mProgram;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;  // not on PATH, or not startable
    }
    mChildren.push_back({static_cast<int>(pid), now});
    return true;
#endif
}

bool UrlOpener::takeFailure(double now) {
#if defined(__EMSCRIPTEN__)
    static_cast<void>(now);
    return false;
#else
    bool failed = false;
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        int status = 0;
        const pid_t done = waitpid(static_cast<pid_t>(it->pid), &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        // Ended, or no longer ours to wait for (then nothing is known of how it went).
        const bool gaveUp = done > 0 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
        if (gaveUp && now - it->started <= kWatchSeconds) {
            failed = true;
        }
        it = mChildren.erase(it);
    }
    return failed;
#endif
}

bool UrlOpener::watching(double now) const {
    for (const Child& child : mChildren) {
        if (now - child.started <= kWatchSeconds) {
            return true;
        }
    }
    return false;
}

}  // namespace engine::backend
