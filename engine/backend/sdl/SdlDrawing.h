#pragma once
// Everything drawn into a frame: copies, triangles and lines through the window's renderer. On
// SDL's software renderer it owns the hand-written fast paths (scaled copies kept by the
// textures, additive particles as plain blits, textured triangles drawn straight into the
// pixels) and their scratch buffers; each gives the very pixels SDL's own path would.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlHandles.h"
#include "engine/backend/sdl/SdlStroke.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/backend/sdl/SdlTriangles.h"
#include "engine/backend/sdl/SdlWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::backend {

class SdlDrawing {
public:
    // Draws with the window's renderer; what no fast path takes is drawn through the owner's
    // ordinary triangles.
    SdlDrawing(Platform& owner, const SdlWindow& window) : mOwner(owner), mWindow(window) {}
    SdlDrawing(const SdlDrawing&) = delete;
    SdlDrawing& operator=(const SdlDrawing&) = delete;

    void beginFrame(const Tint& clearColor);
    void drawTexture(const Texture& texture, const PixelRect& src, const PixelRect& dst, const Tint& tint,
                     BlendMode blend, bool flipX, bool flipY);
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend);
    void drawLines(const Vertex* points, int count, bool closed, float width);
    void drawTextureRects(const Texture& texture, const TintedRect* rects, int count, BlendMode blend);

    void setFastPaths(bool enabled) { mFastPaths = enabled; }
    // How many batches of triangles were drawn straight into a surface in memory.
    std::uint64_t trianglesDrawnInPlace() const { return mTrianglesDrawnInPlace; }

private:
    // Textured triangles of one colour, drawn here as SDL's software renderer would draw them,
    // faster; false when SDL must draw them itself.
    bool drawTrianglesByHand(const SdlTexture& texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend);
    // The software renderer's scaled copy drawn from the texture's cache; false when the
    // caller must draw it the ordinary way.
    bool drawScaledCopy(const SdlTexture& texture, const SDL_Rect& from, const SDL_FRect& to, const Tint& tint,
                        BlendMode blend);
    SDL_Renderer* renderer() const { return mWindow.renderer(); }
    bool fastSoftware() const { return mWindow.software() && mFastPaths; }

    Platform& mOwner;
    const SdlWindow& mWindow;
    SdlStroke mStroke;
    std::vector<SDL_Vertex> mGeometry;
    bool mFastPaths = true;
    std::uint64_t mTrianglesDrawnInPlace = 0;
    std::uint64_t mFrameNumber = 0;  // frames begun, for the scaled copies kept from the second on
    // For triangles drawn by hand: the corners, the pixels drawn into, the formats, and a
    // texture that takes the pixels back.
    struct FormatDeleter {
        void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
    };
    std::vector<TrianglePoint> mCorners;
    std::vector<Uint32> mTrianglePixels;
    std::unique_ptr<SDL_PixelFormat, FormatDeleter> mTargetFormat;
    std::unique_ptr<SDL_PixelFormat, FormatDeleter> mTextureFormat;
    SdlTexturePtr mScratch;
    Uint32 mScratchFormat = 0;
    int mScratchWidth = 0;
    int mScratchHeight = 0;
};

}  // namespace engine::backend
