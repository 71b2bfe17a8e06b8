#pragma once
// What nodes draw through during one frame: the platform backend, the conversion from world
// points (origin bottom-left, y up) to surface pixels (origin top-left, y down), and the drawing
// helpers that sprites, labels, particles and polygons share: a textured quad of a node, the
// same quad turned by an orbit camera and drawn in perspective, and coloured triangles.
//
// The director makes one Renderer per drawn frame; while it exists it is the current renderer,
// so immediate drawing (DrawPrimitives) can reach it, in the coordinates of the node drawing.

#include <array>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/core/Types.h"
#include "engine/graphics/OrbitState.h"

namespace engine {

class Renderer {
public:
    // The turned-quad mesh: 8 columns and 4 rows look like an exact perspective picture; one quad
    // bends the texture at its diagonal.
    static constexpr int kMeshColumns = 8;
    static constexpr int kMeshRows = 4;
    static constexpr int kMeshPoints = (kMeshColumns + 1) * (kMeshRows + 1);

    // A quad of node space projected to world points. points[row * (kMeshColumns + 1) + column]
    // is the image of (column / kMeshColumns * width, row / kMeshRows * height): row 0 is the
    // quad's bottom edge, column 0 its left edge. Not visible when seen edge-on or from behind.
    struct QuadMesh {
        bool visible = false;
        std::array<Point, kMeshPoints> points{};
        const Point& at(int column, int row) const {
            return points[static_cast<std::size_t>(row * (kMeshColumns + 1) + column)];
        }
    };

    Renderer(backend::Platform& platform, float contentScale, float surfacePixelHeight);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the frame being drawn; null outside a frame.
    static Renderer* current();

    backend::Platform& platform() const { return mPlatform; }
    float contentScale() const { return mContentScale; }
    // The surface drawn on, in points.
    Size surfacePointSize() const;
    float toPixelX(float worldX) const { return worldX * mContentScale; }
    float toPixelY(float worldY) const { return mSurfaceHeight - worldY * mContentScale; }
    backend::Vertex toPixelVertex(const Point& world, float u, float v, const backend::Tint& tint) const {
        return {toPixelX(world.x), toPixelY(world.y), u, v, tint};
    }

    // The node whose draw() runs: set by Node::visit just before it calls draw().
    void setNodeToWorld(const AffineTransform& nodeToWorld) { mNodeToWorld = nodeToWorld; }
    const AffineTransform& nodeToWorld() const { return mNodeToWorld; }

    // How far the eye of an orbit camera is from the picture, in points: the larger side of the
    // surface, a mild perspective like a phone held at reading distance.
    float eyeDistance() const;

    // Draws the quad (0, 0)-(size) of a node's space showing src (texture pixels, top-left
    // origin). Axis-aligned quads go through the platform's filtered copy; anything else as two
    // triangles. A negative scale mirrors the picture.
    void drawTextureQuad(const backend::Texture& texture, const backend::PixelRect& src,
                         const AffineTransform& nodeToWorld, const Size& sizeInPoints, const backend::Tint& tint,
                         backend::BlendMode blend, bool flipX = false, bool flipY = false);
    // The same quad turned by an orbit camera about pivot (node space; the node's anchor point),
    // drawn as a perspective mesh. A flat orbit takes the plain path; a quad seen from behind
    // is not drawn.
    void drawTextureQuad(const backend::Texture& texture, const backend::PixelRect& src,
                         const AffineTransform& nodeToWorld, const Size& sizeInPoints, const OrbitState& orbit,
                         const Point& pivot, const backend::Tint& tint, backend::BlendMode blend, bool flipX = false,
                         bool flipY = false);

    // True when an orbit leaves the picture facing the viewer unchanged: none at all, or a turn
    // angle (angleZ) that is a whole number of turns. angleX only chooses the axis of the turn
    // (0: vertical), so on its own it changes nothing.
    static bool isFlat(const OrbitState& orbit);
    // The perspective geometry itself, a pure function of its inputs. The turn is about the
    // axis through the pivot lying in the screen plane at angleX from the vertical; angleZ 0
    // faces the viewer, 90 is edge-on, and a positive angle brings the right edge nearer.
    static QuadMesh projectQuad(const Size& sizeInPoints, const AffineTransform& nodeToWorld, const OrbitState& orbit,
                                const Point& pivot, float eyeDistance);

    // Two triangles per quad: appends the indices of the quad whose four vertices start at
    // firstVertex, in the order bottom-left, bottom-right, top-right, top-left.
    static void appendQuadIndices(std::vector<int>& indices, int firstVertex);

private:
    void drawMesh(const backend::Texture& texture, const backend::PixelRect& src, const QuadMesh& mesh,
                  const backend::Tint& tint, backend::BlendMode blend, bool flipX, bool flipY);

    backend::Platform& mPlatform;
    float mContentScale;
    float mSurfaceHeight;
    AffineTransform mNodeToWorld;
    Renderer* mPrevious;                     // not owned: the renderer current before this one, restored at the end
    std::vector<backend::Vertex> mVertices;  // kept between draws of one frame: no allocation per quad
    std::vector<int> mIndices;
};

}  // namespace engine
