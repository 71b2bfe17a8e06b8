#pragma once
// Textured triangles drawn into 32-bit pixels the way SDL 2.26's software renderer draws them,
// pixel for pixel, but several times faster: SDL goes through a general per-pixel path (about
// 29 ns a pixel) that unpacks and packs every pixel format; this knows the few 32-bit formats
// the engine uses and steps its divisions instead of dividing at every pixel.
//
// The rules are SDL's: corners cut to whole pixels and texels, pixel centres inside by the
// top-left rule, the nearest texel by barycentric interpolation (the last texel on the far
// edges), one colour for all three corners modulating the texel, then blended (alpha or
// additive) with SDL's own sums. Only that case is taken here; the caller leaves anything else
// (corners of different colours, other formats) to SDL.

#include <SDL.h>

#include <cstdint>

namespace engine::backend {

// One corner as SDL's software renderer keeps it: the position in whole pixels shifted left by
// one (half pixels), the texel in whole texels.
struct TrianglePoint {
    int x = 0, y = 0;  // destination, in half pixels
    int u = 0, v = 0;  // source texel
};

// Pixels being drawn into: a window of the whole target (the part held in memory here).
struct TrianglePixels {
    Uint32* pixels = nullptr;
    int pitch = 0;              // in pixels
    int left = 0, top = 0;      // where the window lies in the target
    int width = 0, height = 0;  // of the window
    int targetWidth = 0, targetHeight = 0;
    const SDL_PixelFormat* format = nullptr;
};

struct TriangleTexture {
    const Uint32* pixels = nullptr;
    int pitch = 0;  // in pixels
    const SDL_PixelFormat* format = nullptr;
    bool opaque = false;  // every texel at full alpha: blending copies them
};

// True for the formats drawn here: 32-bit, 8 bits a channel, with or without alpha.
bool trianglesCanDraw(const SDL_PixelFormat* format);

// The pixels of the target a triangle can touch: its corners' bounding box, cut to the target.
SDL_Rect triangleBounds(const TrianglePoint& a, const TrianglePoint& b, const TrianglePoint& c, int targetWidth,
                        int targetHeight);

// Draws triangles (count corners, three by three) as SDL_SW_BlitTriangle draws them one after
// the other, into `into` (which must hold every pixel they can touch), but row by row of the
// target: a turning card's mesh of small triangles then reads and writes the target along its
// rows. blend is SDL_BLENDMODE_BLEND or SDL_BLENDMODE_ADD. As SDL does, each triangle pulls its
// far texels in by one.
void blitTriangles(TrianglePixels& into, const TriangleTexture& texture, const TrianglePoint* corners, int count,
                   SDL_Color color, SDL_BlendMode blend);

}  // namespace engine::backend
