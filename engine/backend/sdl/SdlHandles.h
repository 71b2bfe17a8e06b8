#pragma once
// Owning pointers for the SDL handles the backend keeps, so that every early return and every
// failed step frees what was made before it.

#include <SDL.h>

#include <memory>

namespace engine::backend {

struct SdlWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
// The SDL subsystems one owner started; stopped when it goes, and SDL as a whole with the last.
struct SdlSubsystems {
    Uint32 flags = 0;
    SdlSubsystems() = default;
    SdlSubsystems(const SdlSubsystems&) = delete;
    SdlSubsystems& operator=(const SdlSubsystems&) = delete;
    ~SdlSubsystems() {
        if (flags != 0) {
            SDL_QuitSubSystem(flags);
        }
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }
};

using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// SDL_DestroyRenderer also destroys every texture made with it, so a texture may not destroy
// itself once its renderer is gone. Textures keep a weak reference to the shared renderer and
// ask it first.
using SdlRendererRef = std::shared_ptr<SDL_Renderer>;

struct SdlTextureDeleter {
    std::weak_ptr<SDL_Renderer> renderer;
    void operator()(SDL_Texture* texture) const {
        if (!renderer.expired()) {
            SDL_DestroyTexture(texture);
        }
    }
};
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

}  // namespace engine::backend
