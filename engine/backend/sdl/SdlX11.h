#pragma once
// What SDL cannot tell about an X11 desktop: whether a window manager runs there. Full screen is
// the window manager's to grant; with none, SDL takes the screen's size for granted while the
// window keeps its own, and the picture is drawn for a window that is not there.

#include <SDL.h>

namespace engine::backend {

// True only when the window is on X11 and no EWMH window manager announces itself on its root
// window; false everywhere else (another platform, or X11 with a window manager).
bool lacksWindowManager(SDL_Window* window);

}  // namespace engine::backend
