#pragma once
// Geometry for lines wider than a pixel: SDL draws only hairlines, so a wide polyline becomes a
// strip of quads with mitred corners, which keeps the corners of a drawn rectangle square.

#include "engine/backend/Backend.h"

#include <SDL.h>

#include <vector>

namespace engine::backend {

class SdlStroke {
public:
    // Replaces the vertices and indices with the triangles of the stroke through `points`.
    // Repeated points are ignored; fewer than two distinct points give nothing.
    void build(const Vertex* points, int count, bool closed, float width);

    const std::vector<SDL_Vertex>& vertices() const { return mVertices; }
    const std::vector<int>& indices() const { return mIndices; }

private:
    std::vector<SDL_FPoint> mPath;
    std::vector<SDL_Color> mColors;
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;
};

// Float colour 0..1 to bytes, clamped.
SDL_Color toSdlColor(const Tint& tint);

}  // namespace engine::backend
