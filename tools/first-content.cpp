// Starts a program under an X display and says when it showed something: when its first window
// was mapped, and its first content, taken the same way for any program, ours or a peer: the
// first X Damage report after which that window shows at least 16 colours (an empty window, or
// one painted in its theme's grey, has a handful). Then it waits for orders on standard input,
// so that a script can measure the program meanwhile, and times how long the program takes to
// exit after a SIGTERM.
//
//     card-recall-first-content [--colours N] [--timeout SECONDS] [--cpu N[,M...]] -- PROGRAM [ARGUMENTS...]
//
// --cpu runs the program on that core alone (or on those, given as N,M), so that this watcher,
// busy reading the window's pixels, never takes the program's cores.
//
// Prints, one line each: "pid N", "shown MS", "window ID", "content MS" (milliseconds after the
// exec; "content none" when it never came within the time-out), or "died STATUS" when the
// program ends first. Orders, one per line: "term" sends SIGTERM and prints "exited MS STATUS";
// "kill", or the end of the input, kills the program and ends.
// CARD_RECALL_STARTUP_CLOCK is set for the program, as scripts/measure-desktop sets it, so the
// game's own start-up clock can be compared with this one.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// How many different colours the window shows, counted up to `enough`.
int coloursShown(Display* display, Window window, int enough) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
        return 0;
    }
    // The watcher shares a core with the X server: what it spends here, and what the server
    // spends copying pixels for it, delays the program's own requests. So the window is read a
    // band at a time, stopping as soon as it shows enough, and each pixel is read straight from
    // the image (XGetPixel is a call a pixel: a whole window of one colour took 10 ms).
    constexpr int kBand = 32;
    std::vector<unsigned long> seen;
    const auto note = [&seen](unsigned long pixel) {
        if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) {
            seen.push_back(pixel);
        }
    };
    for (int top = 0; top < attributes.height && static_cast<int>(seen.size()) < enough; top += kBand) {
        const int rows = std::min(kBand, attributes.height - top);
        XImage* image = XGetImage(display, window, 0, top, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(rows), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return 0;
        }
        for (int y = 0; y < image->height && static_cast<int>(seen.size()) < enough; ++y) {
            if (image->bits_per_pixel == 32) {
                // Only the bits of the window's depth are its colour.
                const std::uint32_t mask = image->depth >= 32 ? ~0U : (1U << image->depth) - 1U;
                const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
                std::uint32_t last = row[0] & mask;
                note(last);
                for (int x = 1; x < image->width && static_cast<int>(seen.size()) < enough; ++x) {
                    if ((row[x] & mask) != last) {
                        last = row[x] & mask;
                        note(last);
                    }
                }
            } else {
                for (int x = 0; x < image->width && static_cast<int>(seen.size()) < enough; ++x) {
                    note(XGetPixel(image, x, y));
                }
            }
        }
        XDestroyImage(image);
    }
    return static_cast<int>(seen.size());
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }  // a window may go while it is looked at

// One line of the report: a word and milliseconds.
void say(const char* word, double milliseconds) {
    std::printf("%s %.1f\n", word, milliseconds);
    std::fflush(stdout);
}

int usage() {
    std::fputs(
        "usage: card-recall-first-content [--colours N] [--timeout SECONDS] [--cpu N[,M...]] -- PROGRAM "
        "[ARGUMENTS...]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int enough = 16;
    double timeoutMs = 10000.0;
    std::vector<int> cpus;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string option = argv[first];
        if (option == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc) {
            return usage();
        }
        if (option == "--colours") {
            enough = std::atoi(argv[++first]);
        } else if (option == "--cpu") {
            // One core, or several separated by commas.
            for (const char* at = argv[++first]; *at != '\0';) {
                char* end = nullptr;
                cpus.push_back(static_cast<int>(std::strtol(at, &end, 10)));
                at = *end == ',' ? end + 1 : end + std::strlen(end);
            }
        } else if (option == "--timeout") {
            timeoutMs = std::atof(argv[++first]) * 1e3;
        } else {
            return usage();
        }
    }
    if (first >= argc || enough < 2) {
        return usage();
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("first-content: cannot open the display\n", stderr);
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fputs("first-content: the X server has no Damage extension\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    // Damage on the root reports drawing in every window, from before the program's is mapped.
    const Damage damage = XDamageCreate(display, root, XDamageReportNonEmpty);
    XSync(display, False);

    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    const std::string clock = std::to_string(static_cast<long long>(wall.tv_sec) * 1000000000LL + wall.tv_nsec);
    const double start = monotonicMs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        setenv("CARD_RECALL_STARTUP_CLOCK", clock.c_str(), 1);
        if (!cpus.empty()) {
            cpu_set_t these;
            CPU_ZERO(&these);
            for (int cpu : cpus) {
                CPU_SET(cpu, &these);
            }
            sched_setaffinity(0, sizeof these, &these);
        }
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "first-content: cannot run %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }
    std::printf("pid %d\n", static_cast<int>(child));
    std::fflush(stdout);

    Window shown = None;
    bool content = false;
    int status = 0;
    bool ended = false;
    while (!content && !ended && monotonicMs() - start < timeoutMs) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0) {
            poll(&connection, 1, 5);
        }
        double lastDamage = -1.0;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && shown == None && event.xmap.event == root) {
                shown = event.xmap.window;
                say("shown", monotonicMs() - start);
                std::printf("window %lu\n", static_cast<unsigned long>(shown));
                lastDamage = monotonicMs();  // it may be drawn before it is mapped
            } else if (event.type == damageEvent + XDamageNotify) {
                lastDamage = monotonicMs();
            }
        }
        if (lastDamage >= 0.0 && shown != None) {
            XDamageSubtract(display, damage, None, None);
            // The pixels read now are at least what the last report before them announced.
            if (coloursShown(display, shown, enough) >= enough) {
                say("content", lastDamage - start);
                content = true;
            }
        }
        ended = waitpid(child, &status, WNOHANG) == child;
    }
    if (ended) {
        std::printf("died %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        return 1;
    }
    if (!content) {
        std::puts("content none");
        std::fflush(stdout);
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);

    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (std::strncmp(line, "term", 4) == 0) {
            const double asked = monotonicMs();
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            std::printf("exited %.2f %d\n", monotonicMs() - asked,
                        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            std::fflush(stdout);
            return 0;
        }
        if (std::strncmp(line, "kill", 4) == 0) {
            break;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return 0;
}
