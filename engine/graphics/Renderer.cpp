/*
 * Turns quads given in a node's space into calls on the platform. An upright quad becomes one
 * drawTexture rectangle; a rotated or skewed one, or one turned by an orbit, goes through
 * projectQuad, which places a grid of world points, and then drawMesh, which adds texture
 * coordinates and converts to pixels. World points have y up and pixels y down, so top and bottom
 * swap on the way. Renderers also form a chain through gCurrent, so nested ones must be destroyed
 * in the reverse order of their creation.
 */
#include "engine/graphics/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

Renderer* gCurrent = nullptr;

// Below this the quad is taken as edge-on (cos of about 89.94 degrees).
constexpr float kEdgeOnCosine = 1e-3f;
// Keeps a point that would reach the eye from dividing by zero; such a quad is culled anyway.
constexpr float kNearestDepthFactor = 0.05f;

float degreesToRadians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Tests both ends of the range because a turn summed from float steps can land just short of a
// full one: 359.99997 leaves a rest near 360, not near 0. The sign is dropped first, so -720
// counts as whole too.
bool isWholeTurn(float degrees) {
    const float rest = std::fmod(std::abs(degrees), 360.0f);
    return rest < 1e-4f || 360.0f - rest < 1e-4f;
}

}  // namespace

Renderer::Renderer(backend::Platform& platform, float contentScale, float surfacePixelHeight)
    : mPlatform(platform), mContentScale(contentScale), mSurfaceHeight(surfacePixelHeight), mPrevious(gCurrent) {
    // mPrevious has already saved the old value in the initialiser list; assigning any earlier
    // would make this renderer its own predecessor.
    gCurrent = this;
}

Renderer::~Renderer() { gCurrent = mPrevious; }

Renderer* Renderer::current() { return gCurrent; }

Size Renderer::surfacePointSize() const {
    return {static_cast<float>(mPlatform.pixelWidth()) / mContentScale, mSurfaceHeight / mContentScale};
}

float Renderer::eyeDistance() const {
    const float side = static_cast<float>(std::max(mPlatform.pixelWidth(), mPlatform.pixelHeight()));
    return side / mContentScale;
}

bool Renderer::isFlat(const OrbitState& orbit) { return !orbit.active || isWholeTurn(orbit.angleZ); }

// Fills the points even when the quad is not visible, so the caller must check the flag before
// drawing. With no turn the points are plain transforms of the grid, and eyeDistance has no
// effect.
Renderer::QuadMesh Renderer::projectQuad(const Size& size, const AffineTransform& nodeToWorld, const OrbitState& orbit,
                                         const Point& pivot, float eyeDistance) {
    QuadMesh mesh;
    const bool flat = isFlat(orbit);
    // Turning by -angleZ about the in-plane axis moves the right edge towards the eye for a
    // positive angle; the normal's depth after the turn is cos(angleZ).
    const float phi = -degreesToRadians(flat ? 0.0f : orbit.angleZ);
    const float cosPhi = std::cos(phi);
    const float sinPhi = std::sin(phi);
    // A turn of 60 gives 0.5 and is visible; 180 gives -1, the back, and is not.
    mesh.visible = cosPhi > kEdgeOnCosine;
    const float tilt = degreesToRadians(orbit.angleX);
    // The axis is a unit vector: angleX 0 gives (0, 1), the vertical, and 90 gives (-1, 0), the
    // horizontal.
    const float ax = -std::sin(tilt);
    const float ay = std::cos(tilt);
    // Both the turn and the perspective are taken about this point, so the pivot keeps its place
    // on the surface wherever the node stands.
    const Point centre = nodeToWorld.apply(pivot);
    const float eye = std::max(eyeDistance, 1.0f);

    for (int row = 0; row <= kMeshRows; ++row) {
        for (int column = 0; column <= kMeshColumns; ++column) {
            const Point local(size.width * static_cast<float>(column) / kMeshColumns,
                              size.height * static_cast<float>(row) / kMeshRows);
            const Point world = nodeToWorld.apply(local);
            Point& out = mesh.points[static_cast<std::size_t>(row * (kMeshColumns + 1) + column)];
            if (flat) {
                out = world;
                continue;
            }
            // Rodrigues' rotation of an in-plane vector about the in-plane unit axis (ax, ay).
            const float vx = world.x - centre.x;
            const float vy = world.y - centre.y;
            // The part of the vector along the axis, which the turn must leave alone. A point on
            // the axis therefore gets rz 0 and scale 1 and stays where it is.
            const float along = (ax * vx + ay * vy) * (1.0f - cosPhi);
            const float rx = vx * cosPhi + ax * along;
            const float ry = vy * cosPhi + ay * along;
            // Positive is towards the eye. With angleZ 60, angleX 0 and eye 1000, a point 50 right
            // of the pivot gets rx 25 and rz 43.3, so its scale is 1000 / 956.7 and it lands about
            // 26.1 to the right.
            const float rz = (ax * vy - ay * vx) * sinPhi;
            // The lower bound also caps the magnification at 1 / 0.05 = 20.
            const float depth = std::max(eye - rz, eye * kNearestDepthFactor);
            const float scale = eye / depth;
            out = Point(centre.x + rx * scale, centre.y + ry * scale);
        }
    }
    return mesh;
}

// With firstVertex 4 this appends 4, 5, 6, 4, 6, 7; both triangles share the diagonal from
// bottom-left to top-right.
void Renderer::appendQuadIndices(std::vector<int>& indices, int firstVertex) {
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int offset : quad) {
        indices.push_back(firstVertex + offset);
    }
}

void Renderer::drawTextureQuad(const backend::Texture& texture, const backend::PixelRect& src,
                               const AffineTransform& nodeToWorld, const Size& size, const backend::Tint& tint,
                               backend::BlendMode blend, bool flipX, bool flipY) {
    if (size.width <= 0.0f || size.height <= 0.0f || tint.a <= 0.0f) {
        return;
    }
    // Either term being non-zero means the edges no longer run along the axes, which a pixel
    // rectangle cannot express. The mesh points carry a negative scale themselves, so the flips
    // pass through unchanged here.
    if (nodeToWorld.b != 0.0f || nodeToWorld.c != 0.0f) {
        drawMesh(texture, src, projectQuad(size, nodeToWorld, OrbitState{}, Point(), 1.0f), tint, blend, flipX, flipY);
        return;
    }
    const Point a = nodeToWorld.apply(Point(0.0f, 0.0f));
    const Point b = nodeToWorld.apply(Point(size.width, size.height));
    // The two corners may arrive in either order under a negative scale, so they are sorted. The
    // larger world y gives the smaller pixel y, hence max for the top.
    const float left = toPixelX(std::min(a.x, b.x));
    const float right = toPixelX(std::max(a.x, b.x));
    const float top = toPixelY(std::max(a.y, b.y));
    const float bottom = toPixelY(std::min(a.y, b.y));
    // Reached with a positive size when the node's scale is zero on an axis.
    if (right - left <= 0.0f || bottom - top <= 0.0f) {
        return;
    }
    // A negative scale turns the quad over: mirror the picture instead.
    const bool mirrorX = flipX != (nodeToWorld.a < 0.0f);
    // Comparing with != makes two mirrorings cancel: flipY on a node scaled by -1 in y shows the
    // picture upright.
    const bool mirrorY = flipY != (nodeToWorld.d < 0.0f);
    mPlatform.drawTexture(texture, src, backend::PixelRect{left, top, right - left, bottom - top}, tint, blend, mirrorX,
                          mirrorY);
}

void Renderer::drawTextureQuad(const backend::Texture& texture, const backend::PixelRect& src,
                               const AffineTransform& nodeToWorld, const Size& size, const OrbitState& orbit,
                               const Point& pivot, const backend::Tint& tint, backend::BlendMode blend, bool flipX,
                               bool flipY) {
    if (isFlat(orbit)) {
        drawTextureQuad(texture, src, nodeToWorld, size, tint, blend, flipX, flipY);
        return;
    }
    if (size.width <= 0.0f || size.height <= 0.0f || tint.a <= 0.0f) {
        return;
    }
    const QuadMesh mesh = projectQuad(size, nodeToWorld, orbit, pivot, eyeDistance());
    if (mesh.visible) {
        drawMesh(texture, src, mesh, tint, blend, flipX, flipY);
    }
}

void Renderer::drawMesh(const backend::Texture& texture, const backend::PixelRect& src, const QuadMesh& mesh,
                        const backend::Tint& tint, backend::BlendMode blend, bool flipX, bool flipY) {
    // At least 1, so that an empty texture cannot cause a division by zero below.
    const float textureWidth = static_cast<float>(std::max(texture.pixelWidth(), 1));
    const float textureHeight = static_cast<float>(std::max(texture.pixelHeight(), 1));
    mVertices.clear();
    mIndices.clear();
    for (int row = 0; row <= kMeshRows; ++row) {
        // Row 0 is the bottom of the quad, which is the bottom of src (texture rows grow down).
        const float fromTop = 1.0f - static_cast<float>(row) / kMeshRows;
        // Flipping changes only which texel a vertex shows, within src; the vertex positions stay
        // the same.
        const float fv = flipY ? 1.0f - fromTop : fromTop;
        for (int column = 0; column <= kMeshColumns; ++column) {
            const float fromLeft = static_cast<float>(column) / kMeshColumns;
            const float fu = flipX ? 1.0f - fromLeft : fromLeft;
            mVertices.push_back(toPixelVertex(mesh.at(column, row), (src.x + fu * src.w) / textureWidth,
                                              (src.y + fv * src.h) / textureHeight, tint));
        }
    }
    for (int row = 0; row < kMeshRows; ++row) {
        for (int column = 0; column < kMeshColumns; ++column) {
            const int bottomLeft = row * (kMeshColumns + 1) + column;
            const int topLeft = bottomLeft + kMeshColumns + 1;
            // Two triangles per cell, the vertices being numbered row by row with 9 in each row:
            // the first cell gives 0, 1, 10 and 0, 10, 9.
            for (int index : {bottomLeft, bottomLeft + 1, topLeft + 1, bottomLeft, topLeft + 1, topLeft}) {
                mIndices.push_back(index);
            }
        }
    }
    mPlatform.drawTriangles(&texture, mVertices.data(), static_cast<int>(mVertices.size()), mIndices.data(),
                            static_cast<int>(mIndices.size()), blend);
}

}  // namespace engine
