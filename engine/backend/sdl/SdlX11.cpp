#include "engine/backend/sdl/SdlX11.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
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
