#include "StopSignals.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "engine/core/StopRequest.h"

namespace {

// SDL's handling of SIGTERM, as it was before ours took its place.
struct sigaction sdlTermination {};
struct sigaction ours {};

bool isHandler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN &&
           action.sa_handler != nullptr;
}

void onStopSignal(int) {
    const int savedErrno = errno;
    engine::requestStop();
    if (isHandler(sdlTermination)) {
        // SDL's handler queues its quit event, and installs itself again for SIGTERM: ours goes
        // back in its place (sigaction is safe in a handler).
        sdlTermination.sa_handler(SIGTERM);
        sigaction(SIGTERM, &ours, nullptr);
    }
    errno = savedErrno;
}

}  // namespace

void installStopSignals() {
    sigaction(SIGTERM, nullptr, &sdlTermination);
    ours.sa_handler = onStopSignal;
    sigemptyset(&ours.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&ours.sa_mask, signal);
    }
    ours.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal the program was started ignoring (nohup, a background job) stays ignored.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
            current.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &ours, nullptr);
    }
}
