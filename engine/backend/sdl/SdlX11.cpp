#include "engine/backend/sdl/SdlX11.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <iterator>
#endif

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
namespace {
// The atoms SDL's X11 video interns as it starts and opens its window, one request each with a
// wait for the server's answer in between: some forty round trips, a sixth of the start-up on a
// local server and far more over a network. Those asked for only if they exist are left out: to
// intern them here would make them exist.
constexpr const char* kAtomsSdlInterns[] = {"WM_PROTOCOLS",
                                            "WM_DELETE_WINDOW",
                                            "WM_TAKE_FOCUS",
                                            "WM_NAME",
                                            "WM_LOCALE_NAME",
                                            "STRING",
                                            "UTF8_STRING",
                                            "PRIMARY",
                                            "EDID",
                                            "XKLAVIER_STATE",
                                            "_SDL_WAKEUP",
                                            "_NET_WM_STATE",
                                            "_NET_WM_STATE_HIDDEN",
                                            "_NET_WM_STATE_FOCUSED",
                                            "_NET_WM_STATE_MAXIMIZED_VERT",
                                            "_NET_WM_STATE_MAXIMIZED_HORZ",
                                            "_NET_WM_STATE_FULLSCREEN",
                                            "_NET_WM_STATE_ABOVE",
                                            "_NET_WM_STATE_SKIP_TASKBAR",
                                            "_NET_WM_STATE_SKIP_PAGER",
                                            "_NET_WM_ALLOWED_ACTIONS",
                                            "_NET_WM_ACTION_FULLSCREEN",
                                            "_NET_WM_NAME",
                                            "_NET_WM_ICON_NAME",
                                            "_NET_WM_ICON",
                                            "_NET_WM_PING",
                                            "_NET_WM_WINDOW_OPACITY",
                                            "_NET_WM_USER_TIME",
                                            "_NET_ACTIVE_WINDOW",
                                            "_NET_FRAME_EXTENTS",
                                            "_NET_WORKAREA",
                                            "_NET_WM_PID",
                                            "_NET_WM_WINDOW_TYPE",
                                            "_NET_WM_WINDOW_TYPE_NORMAL",
                                            "_NET_WM_BYPASS_COMPOSITOR",
                                            "XdndAware",
                                            "XdndEnter",
                                            "XdndPosition",
                                            "XdndStatus",
                                            "XdndTypeList",
                                            "XdndActionCopy",
                                            "XdndDrop",
                                            "XdndFinished",
                                            "XdndSelection"};
}  // namespace

// Every display opened in the process comes through here first: the atoms above are asked for
// in one request as it opens, and Xlib keeps the answers, so that SDL's own requests for them
// are answered from that cache with no wait. The real function is the next one of that name in
// the process, libX11's: the program links SDL2 in, so SDL's call binds here when it is linked,
// and a shared SDL2's call finds this one first.
extern "C" __attribute__((visibility("default"))) Display* XOpenDisplay(const char* name) {
    using OpenDisplay = Display* (*)(const char*);
    using InternAtoms = Status (*)(Display*, char**, int, Bool, Atom*);
    static const auto open = reinterpret_cast<OpenDisplay>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    static const auto internAtoms = reinterpret_cast<InternAtoms>(dlsym(RTLD_NEXT, "XInternAtoms"));
    if (open == nullptr) {
        return nullptr;
    }
    Display* const display = open(name);
    if (display != nullptr && internAtoms != nullptr) {
        constexpr int count = static_cast<int>(std::size(kAtomsSdlInterns));
        Atom atoms[count];
        // XInternAtoms takes char**, yet only reads the names.
        internAtoms(display, const_cast<char**>(kAtomsSdlInterns), count, False, atoms);
    }
    return display;
}
#endif

namespace engine::backend {

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
bool lacksWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    // SDL has opened libX11 already, on its own: the game links none of X.
    void* const x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) {
        return false;
    }
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using DefaultRoot = ::Window (*)(Display*);
    using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    const auto defaultRoot = reinterpret_cast<DefaultRoot>(dlsym(x11, "XDefaultRootWindow"));
    const auto getProperty = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
    const auto free = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    bool lacking = false;
    if (internAtom != nullptr && defaultRoot != nullptr && getProperty != nullptr && free != nullptr) {
        Display* const display = info.info.x11.display;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        // No such atom at all: nothing ever announced itself.
        const bool announced = check != None &&
                               getProperty(display, defaultRoot(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                           &items, &left, &data) == Success &&
                               type == XA_WINDOW && items == 1;
        if (data != nullptr) {
            free(data);
        }
        lacking = !announced;
    }
    dlclose(x11);
    return lacking;
}
#else
bool lacksWindowManager(SDL_Window*) { return false; }
#endif

}  // namespace engine::backend
