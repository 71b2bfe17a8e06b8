#pragma once
// Opening a web page on a desktop: the desktop's opener (xdg-open) started on the address,
// without a shell and without waiting for it, since it may run the browser for as long as the
// page is open. SDL's own opener reports success even when there is no opener at all, and never
// hears that the opener found no browser; this one says both: open() is false when no opener can
// be started, and takeFailure() is true once for an opener that gave up soon after it started.
//
// Every opener that has ended is reaped by takeFailure, so none is left a zombie; one still
// running when this goes is left to the system.

#include <string>
#include <utility>
#include <vector>

namespace engine::backend {

class UrlOpener {
public:
    // An opener that fails later than this after its start is taken to have shown the page (a
    // browser closed with an error): no failure is reported for it.
    static constexpr double kWatchSeconds = 10.0;
    // How often a sleeping platform looks at a watched opener.
    static constexpr double kPollSeconds = 0.1;

    // program is looked up on PATH.
    explicit UrlOpener(std::string program = "xdg-open") : mProgram(std::move(program)) {}
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // Starts the opener on url at time now (seconds, any clock); false when it cannot be started.
    bool open(const std::string& url, double now);
    // True when a watched opener ended with a failure since the last call; reaps every opener
    // that ended.
    bool takeFailure(double now);
    // Whether an opener started less than kWatchSeconds before now is still running.
    bool watching(double now) const;

private:
    struct Child {
        int pid = 0;
        double started = 0.0;
    };
    std::string mProgram;
    std::vector<Child> mChildren;
};

}  // namespace engine::backend
