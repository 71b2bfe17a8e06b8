#pragma once
// Which renderer a window gets. On a machine without a GPU, SDL's accelerated renderer is OpenGL
// on a software rasteriser (Mesa's llvmpipe, softpipe or swrast): its start-up alone takes over
// 100 ms inside renderer creation, it costs tens of MiB and a thread per core, and every frame is
// software drawing anyway. SDL's own software renderer is cheaper there in every way. On a real
// GPU the accelerated renderer stays.
//
// Asking OpenGL what it runs on costs its whole start-up, so it is asked only where a GPU may
// exist: a machine with no render node in /dev/dri has none, and gets the software renderer
// straight away. SDL_RENDER_DRIVER, when set, is obeyed as SDL always does.

#include <string>
#include <string_view>

// SDL's own handle types, declared so that tests can include this header without SDL's.
struct SDL_Renderer;
struct SDL_Window;

namespace engine::backend {

enum class RendererKind { Accelerated, Software };

struct RendererDecision {
    RendererKind kind = RendererKind::Accelerated;
    std::string reason;  // for the start-up line, e.g. "no GPU render node in /dev/dri"
};

// True for the renderer string of a software OpenGL: llvmpipe, softpipe, swrast (any case).
bool isSoftwareRasteriser(std::string_view glRenderer);

// True when folder holds a GPU render node ("renderD<n>").
bool hasGpuRenderNode(const std::string& folder);

// The choice from what was found. glRenderer is only looked at when a render node exists; empty
// when the accelerated renderer is not OpenGL (it is kept then).
RendererDecision decideRenderer(bool renderNodeFound, std::string_view glRenderer);

// The renderer for window, chosen as above, with one log line saying which and why. Null (with
// SDL's error set) when no renderer at all can be made.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

// Where render nodes are looked for; tests point it at a folder of their own.
void setRenderNodeFolder(std::string folder);

}  // namespace engine::backend
