/*
 * Turns a polyline into triangles for SDL to draw. The points are first filtered into a clean path
 * with one colour each, then each path point gets a pair of vertices either side of the line, and
 * each segment joins two neighbouring pairs into a quad. The four vectors are cleared but keep
 * their capacity, so one object can be reused from stroke to stroke, and a build replaces the
 * result of the one before.
 */
#include "engine/backend/sdl/SdlStroke.h"

#include <algorithm>
#include <cmath>

namespace engine::backend {
namespace {

Uint8 toByte(float value) {
    // Written as a negated comparison because NaN fails every comparison and so lands here too. In
    // range, 0.5 gives 127.5, which rounds to 128.
    if (!(value > 0.0f)) {
        return 0;  // also NaN
    }
    return static_cast<Uint8>(std::lround(std::min(value, 1.0f) * 255.0f));
}

// Needs two distinct points, since it divides by their distance; build() drops near-repeats before
// it calls this.
SDL_FPoint unitNormal(SDL_FPoint from, SDL_FPoint to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    return {-dy / length, dx / length};
}

// Beyond this a corner's mitre is cut back, or a nearly reversing line would spike far out.
constexpr float kMitreLimit = 4.0f;

}  // namespace

SDL_Color toSdlColor(const Tint& tint) { return {toByte(tint.r), toByte(tint.g), toByte(tint.b), toByte(tint.a)}; }

void SdlStroke::build(const Vertex* points, int count, bool closed, float width) {
    mPath.clear();
    mColors.clear();
    mVertices.clear();
    mIndices.clear();
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint p{points[i].x, points[i].y};
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            continue;
        }
        if (!mPath.empty() && std::hypot(p.x - mPath.back().x, p.y - mPath.back().y) < 1e-4f) {
            continue;
        }
        mPath.push_back(p);
        mColors.push_back(toSdlColor(points[i].color));
    }
    // The closing segment is implied, so a last point that repeats the first would make it zero
    // long.
    if (closed && mPath.size() > 2 &&
        std::hypot(mPath.front().x - mPath.back().x, mPath.front().y - mPath.back().y) < 1e-4f) {
        mPath.pop_back();
        mColors.pop_back();
    }
    const int n = static_cast<int>(mPath.size());
    if (n < 2 || !(width > 0.0f)) {
        return;
    }
    const bool loop = closed && n > 2;
    const float half = width * 0.5f;

    // Two vertices per path point, offset both ways along the mitre of its two segments.
    for (int i = 0; i < n; ++i) {
        const bool hasPrev = loop || i > 0;
        const bool hasNext = loop || i < n - 1;
        const SDL_FPoint p = mPath[i];
        const SDL_FPoint prev = mPath[(i + n - 1) % n];
        const SDL_FPoint next = mPath[(i + 1) % n];
        SDL_FPoint offset;
        if (hasPrev && hasNext) {
            const SDL_FPoint n0 = unitNormal(prev, p);
            const SDL_FPoint n1 = unitNormal(p, next);
            SDL_FPoint mitre{n0.x + n1.x, n0.y + n1.y};
            const float mitreLength = std::hypot(mitre.x, mitre.y);
            if (mitreLength < 1e-3f) {
                offset = {n1.x * half, n1.y * half};  // the line turns straight back
            } else {
                mitre = {mitre.x / mitreLength, mitre.y / mitreLength};
                // Dividing by the cosine between mitre and normal keeps the full width along both
                // segments: at a right angle with half 5 it is 5 / 0.707, about 7.07. The limit
                // would cut it at 20.
                const float scale = std::min(half / (mitre.x * n1.x + mitre.y * n1.y), half * kMitreLimit);
                offset = {mitre.x * scale, mitre.y * scale};
            }
        } else {
            const SDL_FPoint normal = hasNext ? unitNormal(p, next) : unitNormal(prev, p);
            offset = {normal.x * half, normal.y * half};
        }
        mVertices.push_back({{p.x + offset.x, p.y + offset.y}, mColors[i], {0, 0}});
        mVertices.push_back({{p.x - offset.x, p.y - offset.y}, mColors[i], {0, 0}});
    }
    const int segments = loop ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        const int a = 2 * s;
        const int b = 2 * ((s + 1) % n);
        // Even indices lie on one side, odd on the other. In a loop of four points the last
        // segment has a = 6 and b = 0, which gives 6, 7, 0, 0, 7, 1.
        mIndices.insert(mIndices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
}

}  // namespace engine::backend
