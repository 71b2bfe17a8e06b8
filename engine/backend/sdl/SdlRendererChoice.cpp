#include "engine/backend/sdl/SdlRendererChoice.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine::backend {
namespace {

std::string& renderNodeFolder() {
    static std::string folder = "/dev/dri";
    return folder;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The string OpenGL gives for GL_RENDERER in the renderer's current context; empty when the
// renderer is not OpenGL. (A page never asks: see createWindowRenderer.)
[[maybe_unused]] std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        (std::strcmp(info.name, "opengl") != 0 && std::strcmp(info.name, "opengles2") != 0 &&
         std::strcmp(info.name, "opengles") != 0)) {
        return {};
    }
    if (SDL_GL_GetCurrentContext() == nullptr) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

const char* nameOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr ? info.name : "unknown";
}

SDL_Renderer* createSoftware(SDL_Window* window) {
    // Otherwise SDL backs the window's own surface with an accelerated renderer of its own,
    // which is the very OpenGL start-up being avoided.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

void setRenderNodeFolder(std::string folder) { renderNodeFolder() = std::move(folder); }

bool isSoftwareRasteriser(std::string_view glRenderer) {
    const std::string text = lowerCase(glRenderer);
    return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
           text.find("swrast") != std::string::npos;
}

bool hasGpuRenderNode(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

RendererDecision decideRenderer(bool renderNodeFound, std::string_view glRenderer) {
    if (!renderNodeFound) {
        return {RendererKind::Software, "no GPU render node in " + renderNodeFolder()};
    }
    if (isSoftwareRasteriser(glRenderer)) {
        return {RendererKind::Software, "OpenGL runs on " + std::string(glRenderer) + ", a software rasteriser"};
    }
    return {RendererKind::Accelerated,
            glRenderer.empty() ? std::string("a GPU render node") : "OpenGL on " + std::string(glRenderer)};
}

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER); asked != nullptr && *asked != '\0') {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer != nullptr) {
            engine::logf("renderer: %s, as SDL_RENDER_DRIVER asks", nameOf(renderer));
        }
        return renderer;
    }
#if defined(__EMSCRIPTEN__)
    // In a page the accelerated renderer is WebGL, whatever draws it: even on a software
    // rasteriser it fills a canvas faster than SDL's software renderer, and the page lowers its
    // own density there. There is no /dev/dri to look at either.
    SDL_Renderer* made = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (made == nullptr) {
        made = createSoftware(window);
    }
    if (made != nullptr) {
        engine::logf("renderer: %s (in a page)", nameOf(made));
    }
    return made;
#else
    const bool renderNode = hasGpuRenderNode(renderNodeFolder());
    SDL_Renderer* renderer = nullptr;
    std::string glRenderer;
    if (renderNode) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer != nullptr) {
            glRenderer = glRendererOf(renderer);
        }
    }
    RendererDecision decision = decideRenderer(renderNode, glRenderer);
    if (decision.kind == RendererKind::Accelerated && renderer == nullptr) {
        decision = {RendererKind::Software, "no accelerated renderer could be made"};
    }
    if (decision.kind == RendererKind::Software) {
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        renderer = createSoftware(window);
        if (renderer == nullptr) {
            renderer = SDL_CreateRenderer(window, -1, 0);  // anything that draws beats nothing
        }
    }
    if (renderer != nullptr) {
        engine::logf("renderer: %s (%s)", nameOf(renderer), decision.reason.c_str());
    }
    return renderer;
#endif
}

}  // namespace engine::backend
