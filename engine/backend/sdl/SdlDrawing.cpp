/*
 * Draws pictures, triangles and lines through the window's SDL renderer, trying a faster route
 * first when the renderer is SDL's software one. Each draw call checks its input, drops what
 * cannot be drawn, and then either finishes on a fast path or goes on to the SDL call. The fast
 * paths report false while the target is still untouched, so the fallback never draws a thing
 * twice. beginFrame() clears the target and advances the frame number that the scaled copies are
 * requested with. Blend modes and tints are state that SDL keeps on the renderer or texture, so
 * they are set anew before each use.
 */
#include "engine/backend/sdl/SdlDrawing.h"

#include "engine/backend/sdl/SdlTriangles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace engine::backend {
namespace {

SDL_BlendMode toSdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// An opaque picture blended at full alpha gives its own pixels: copying it is the same, faster.
SDL_BlendMode copyBlend(const SdlTexture& texture, const SDL_Color& tint, BlendMode blend, bool fastPaths) {
    // Half alpha or additive blending needs the pixels underneath, so neither may become a plain
    // copy. The tint's colour does not matter, because SDL applies colour modulation without
    // blending too.
    return fastPaths && blend == BlendMode::Alpha && tint.a == 255 && texture.isOpaque() ? SDL_BLENDMODE_NONE
                                                                                         : toSdlBlend(blend);
}

// Rounding or casting a NaN or an infinity to int has no defined result, so rects are tested with
// this before any conversion.
bool finite(const PixelRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

void SdlDrawing::beginFrame(const Tint& clearColor) {
    if (renderer() == nullptr) {
        return;
    }
    ++mFrameNumber;
    const SDL_Color c = toSdlColor(clearColor);
    // The clear is opaque whatever alpha the clear colour carries.
    SDL_SetRenderDrawColor(renderer(), c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer());
}

void SdlDrawing::drawTexture(const Texture& texture, const PixelRect& src, const PixelRect& dst, const Tint& tint,
                             BlendMode blend, bool flipX, bool flipY) {
    const auto* ours = dynamic_cast<const SdlTexture*>(&texture);
    if (ours == nullptr || !ours->belongsTo(renderer()) || !finite(src) || !finite(dst)) {
        return;
    }
    // The source is rounded to whole texels, so an x of 10.6 reads from 11, while the destination
    // keeps its fractions for SDL to place.
    const SDL_Rect from{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                        static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
    const SDL_FRect to{dst.x, dst.y, dst.w, dst.h};
    // A scaled copy first: a picture drawn only that way never needs its own pixels decoded.
    if (fastSoftware() && !flipX && !flipY && drawScaledCopy(*ours, from, to, tint, blend)) {
        return;
    }
    SDL_Texture* handle = ours->handleFor(renderer());
    if (handle == nullptr) {
        return;
    }
    const SDL_Color c = toSdlColor(tint);
    // The texture keeps these three settings between draws, so leaving one out would let the
    // previous sprite's tint or blend mode show here.
    SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(handle, c.a);
    SDL_SetTextureBlendMode(handle, copyBlend(*ours, c, blend, mFastPaths));
    // Both flips together make 1 | 2 = 3, a value the SDL enum has no name for, hence the int and
    // the cast.
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer(), handle, &from, &to, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// True means the draw is dealt with, even when there was nothing to draw; false sends
// drawTexture() on to its ordinary copy. Flipped pictures must not come here, since the plain copy
// at the end cannot mirror.
bool SdlDrawing::drawScaledCopy(const SdlTexture& texture, const SDL_Rect& from, const SDL_FRect& to, const Tint& tint,
                                BlendMode blend) {
    // The software renderer places a copy at whole pixels, cutting the fractions off.
    const SDL_Rect at{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w), static_cast<int>(to.h)};
    // The sizes are compared after the cut: a destination of 32.9 by 32.4 becomes 32 by 32, so a
    // 32 by 32 source counts as unscaled.
    if (at.w == from.w && at.h == from.h) {
        return false;  // not scaled: a plain blend already
    }
    if (at.w <= 0 || at.h <= 0) {
        return true;  // nothing to draw, as SDL would draw nothing
    }
    SDL_Texture* copy = texture.scaledCopy(renderer(), from, at.w, at.h, mFrameNumber);
    if (copy == nullptr) {
        return false;
    }
    const SDL_Color c = toSdlColor(tint);
    SDL_SetTextureColorMod(copy, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(copy, c.a);
    SDL_SetTextureBlendMode(copy, copyBlend(texture, c, blend, mFastPaths));
    // The copy already has the size of `at`, so it is drawn whole and SDL has nothing left to
    // scale.
    SDL_RenderCopy(renderer(), copy, nullptr, &at);
    return true;
}

void SdlDrawing::drawTextureRects(const Texture& texture, const TintedRect* rects, int count, BlendMode blend) {
    const auto* ours = dynamic_cast<const SdlTexture*>(&texture);
    SDL_Texture* handle = ours != nullptr ? ours->handleFor(renderer()) : nullptr;
    if (handle == nullptr || rects == nullptr || count < 1) {
        return;
    }
    // Triangles on the software renderer cost about 29 ns per pixel through SDL's general path.
    // Additive copies of a copy scaled as the triangles sample it blend the very same pixels, by
    // the same sums, through SDL's plain blits. (Alpha-blended copies take other arithmetic.)
    if (!fastSoftware() || blend != BlendMode::Additive) {
        // The qualified name calls Platform's own version even if the owner overrides it, so an
        // override that forwards here is not entered again.
        mOwner.Platform::drawTextureRects(texture, rects, count, blend);
        return;
    }
    // Each rect shows the whole picture; only its dst and tint vary.
    const SDL_Rect whole{0, 0, ours->pixelWidth(), ours->pixelHeight()};
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = rects[i].dst;
        if (!finite(r)) {
            continue;
        }
        // Where SDL puts a triangle's corners: whole pixels, the fraction cut off.
        const int left = static_cast<int>(r.x);
        const int top = static_cast<int>(r.y);
        // The far edge is cut, not the width: x 10.6 and w 5.6 end at 16.2, giving 16 - 10 = 6
        // pixels, where cutting w alone would give 5. Rects that share an edge therefore meet
        // without a gap.
        const SDL_Rect at{left, top, static_cast<int>(r.x + r.w) - left, static_cast<int>(r.y + r.h) - top};
        if (at.w <= 0 || at.h <= 0) {
            continue;  // no area: the triangles draw nothing either
        }
        SDL_Texture* copy =
            ours->scaledCopy(renderer(), whole, at.w, at.h, mFrameNumber, SdlTexture::Scaling::TriangleNearest);
        if (copy == nullptr) {
            // Only this rect takes the slow way, and at its own place in the loop, so the drawing
            // order stays as given.
            mOwner.Platform::drawTextureRects(texture, rects + i, 1, blend);
            continue;
        }
        const SDL_Color c = toSdlColor(rects[i].tint);
        SDL_SetTextureColorMod(copy, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(copy, c.a);
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_ADD);
        SDL_RenderCopy(renderer(), copy, nullptr, &at);
    }
}

void SdlDrawing::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend) {
    if (renderer() == nullptr || vertices == nullptr || vertexCount < 3) {
        return;
    }
    SDL_Texture* handle = nullptr;
    if (texture != nullptr) {
        const auto* ours = dynamic_cast<const SdlTexture*>(texture);
        handle = ours != nullptr ? ours->handleFor(renderer()) : nullptr;
        // A texture that gives no handle drops the whole batch, which would otherwise come out as
        // plain coloured triangles. A null `texture` is different: it asks for exactly those.
        if (handle == nullptr) {
            return;
        }
    }
    if (indices != nullptr) {
        // Leftover indices that make no full triangle are dropped, so 8 become 6. A negative count
        // is left as it is and refused by the next test, as is a batch with any index outside the
        // vertices.
        indexCount -= std::max(indexCount, 0) % 3;
        if (indexCount < 3 ||
            std::any_of(indices, indices + indexCount, [&](int i) { return i < 0 || i >= vertexCount; })) {
            return;
        }
    } else {
        // Without indices SDL takes the vertices in order, three to a triangle, so 7 vertices are
        // cut to 6.
        indexCount = 0;
        vertexCount -= vertexCount % 3;
    }
    // A non-null handle means the cast above succeeded, so the one repeated here cannot give null.
    if (handle != nullptr && fastSoftware() &&
        drawTrianglesByHand(*dynamic_cast<const SdlTexture*>(texture), vertices, vertexCount, indices, indexCount,
                            blend)) {
        return;
    }
    mGeometry.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        mGeometry[static_cast<std::size_t>(i)] = {{v.x, v.y}, toSdlColor(v.color), {v.u, v.v}};
    }
    const SDL_BlendMode mode = toSdlBlend(blend);
    // SDL_RenderGeometry takes its blend mode from the renderer when there is no texture and from
    // the texture when there is one, so both are set.
    SDL_SetRenderDrawBlendMode(renderer(), mode);
    if (handle != nullptr) {
        // Sprites drawn before may have left their tint on the shared texture.
        SDL_SetTextureColorMod(handle, 255, 255, 255);
        SDL_SetTextureAlphaMod(handle, 255);
        SDL_SetTextureBlendMode(handle, mode);
    }
    SDL_RenderGeometry(renderer(), handle, mGeometry.data(), vertexCount, indices, indexCount);
}

bool SdlDrawing::drawTrianglesByHand(const SdlTexture& texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount, BlendMode blend) {
    // SDL draws nothing at all when a texture coordinate lies outside the picture.
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        // The test is written as a negation so that a NaN, which fails each comparison, is refused
        // along with values outside 0 to 1.
        if (!(v.u >= 0.0f && v.v >= 0.0f && v.u <= 1.0f && v.v <= 1.0f)) {
            return false;
        }
    }
    // One colour for every corner, and positions SDL can hold in whole pixels.
    const SDL_Color color = toSdlColor(vertices[0].color);
    // Positions are cut to int and doubled below. Under this limit a doubled one stays within
    // 2,000,000 and the difference of two within 4,000,000, which an int holds easily. NaN and
    // infinity fail the test too.
    constexpr float kFarthest = 1.0e6f;
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_Color c = toSdlColor(vertices[i].color);
        if (!sameColor(c, color) || !(std::abs(vertices[i].x) < kFarthest) || !(std::abs(vertices[i].y) < kFarthest)) {
            return false;
        }
    }
    // Where SDL draws now: the target texture, or a surface in memory.
    int targetWidth = 0;
    int targetHeight = 0;
    Uint32 targetFormat = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer())) {
        SDL_QueryTexture(target, &targetFormat, nullptr, &targetWidth, &targetHeight);
    } else if (const SDL_Surface* drawn = mWindow.drawnSurface()) {
        targetFormat = drawn->format->format;
        targetWidth = drawn->w;
        targetHeight = drawn->h;
    } else {
        return false;
    }
    // The format descriptions are kept between batches and made again only when the format
    // changes.
    if (mTargetFormat == nullptr || mTargetFormat->format != targetFormat) {
        mTargetFormat.reset(SDL_AllocFormat(targetFormat));
    }
    if (mTextureFormat == nullptr || mTextureFormat->format != texture.pixelFormat()) {
        mTextureFormat.reset(SDL_AllocFormat(texture.pixelFormat()));
    }
    // Below, both sides are addressed as Uint32 with their pitches divided by 4, so the formats
    // have to be checked before any pixel is touched.
    if (!trianglesCanDraw(mTargetFormat.get()) || !trianglesCanDraw(mTextureFormat.get())) {
        return false;
    }
    // The corners as SDL keeps them, and the pixels the triangles can touch.
    const int count = indices != nullptr ? indexCount : vertexCount;
    // Indexed corners are written out in full, so each three in a row make one triangle and the
    // steps below need no indices.
    mCorners.resize(static_cast<std::size_t>(count));
    SDL_Rect box{0, 0, 0, 0};
    const int textureWidth = texture.pixelWidth();
    const int textureHeight = texture.pixelHeight();
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[indices != nullptr ? indices[i] : i];
        // The fraction is cut before doubling, so an x of 12.7 gives 24 and not 25. A u of 0.5 on
        // a picture 64 texels wide gives 32.
        mCorners[static_cast<std::size_t>(i)] = {static_cast<int>(v.x * 1.0f) * 2, static_cast<int>(v.y * 1.0f) * 2,
                                                 static_cast<int>(v.u * static_cast<float>(textureWidth)),
                                                 static_cast<int>(v.v * static_cast<float>(textureHeight))};
    }
    for (int i = 0; i + 2 < count; i += 3) {
        const TrianglePoint* t = &mCorners[static_cast<std::size_t>(i)];
        // SDL keeps the texel term of its interpolation in an int: stay where it cannot overflow.
        const std::int64_t area = std::abs(static_cast<std::int64_t>(t[1].x - t[0].x) * (t[2].y - t[0].y) -
                                           static_cast<std::int64_t>(t[1].y - t[0].y) * (t[2].x - t[0].x));
        // The corners are doubled, so a right triangle with sides of 100 pixels has an area here
        // of 200 * 200 = 40,000; times 256 texels that is 10,240,000 and passes. Sides of 2000
        // pixels give 4,096,000,000, over INT_MAX, and the whole batch goes to SDL. The product is
        // 64-bit, so the test itself does not overflow.
        if (area * std::max(textureWidth, textureHeight) >= INT_MAX) {
            return false;
        }
        const SDL_Rect bounds = triangleBounds(t[0], t[1], t[2], targetWidth, targetHeight);
        if (bounds.w > 0 && bounds.h > 0) {
            SDL_UnionRect(&box, &bounds, &box);
            if (box.w == 0) {
                box = bounds;
            }
        }
    }
    if (box.w <= 0 || box.h <= 0) {
        return true;  // nothing of it on the target
    }
    const void* texels = nullptr;
    int texelPitch = 0;
    // From here on each way out must call unlockPixels(), the failing ones included.
    if (!texture.lockPixels(texels, texelPitch)) {
        return false;
    }
    // SDL gives the pitch in bytes, and the texels are stepped through as Uint32: 256 bytes are 64
    // texels.
    const TriangleTexture from{static_cast<const Uint32*>(texels), texelPitch / 4, mTextureFormat.get(),
                               texture.isOpaque()};
    const SDL_BlendMode mode = toSdlBlend(blend);
    const auto drawAll = [&](TrianglePixels& into) { blitTriangles(into, from, mCorners.data(), count, color, mode); };
    // A surface in memory is there to draw into straight away, once what SDL was asked to draw
    // before is in it.
    if (SDL_GetRenderTarget(renderer()) == nullptr) {
        const bool flushed = SDL_RenderFlush(renderer()) == 0;
        SDL_Surface* surface = mWindow.drawnSurface();
        // The surface is fetched again after the flush and must still have the size and format
        // that the bounds and mTargetFormat were worked out from. If not, nothing has been drawn
        // yet and false leaves the batch to SDL; the read-back path below is not tried.
        const bool drawn = flushed && surface != nullptr && !SDL_MUSTLOCK(surface) && surface->w == targetWidth &&
                           surface->h == targetHeight && surface->format->format == targetFormat;
        if (drawn) {
            TrianglePixels into{static_cast<Uint32*>(surface->pixels),
                                surface->pitch / 4,
                                0,
                                0,
                                targetWidth,
                                targetHeight,
                                targetWidth,
                                targetHeight,
                                mTargetFormat.get()};
            drawAll(into);
            ++mTrianglesDrawnInPlace;
        }
        texture.unlockPixels();
        return drawn;
    }
    // A frame texture cannot be drawn into: those pixels are read, drawn into here and put back.
    mTrianglePixels.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
    // The rows come packed, box.w pixels each. With a box at 100, 50 that is 40 wide, target pixel
    // 110, 52 is element 2 * 40 + 10 = 90.
    if (SDL_RenderReadPixels(renderer(), &box, targetFormat, mTrianglePixels.data(), box.w * 4) != 0) {
        texture.unlockPixels();
        return false;
    }
    TrianglePixels into{mTrianglePixels.data(), box.w, box.x, box.y, box.w, box.h, targetWidth, targetHeight,
                        mTargetFormat.get()};
    drawAll(into);
    texture.unlockPixels();
    // The scratch texture only grows: after a box of 100 by 20, one of 50 by 80 makes it 100 by
    // 80, so boxes of varying shape soon stop causing new textures. A change of format makes a new
    // one at the size reached.
    if (mScratch == nullptr || mScratchFormat != targetFormat || mScratchWidth < box.w || mScratchHeight < box.h) {
        mScratchWidth = std::max(mScratchWidth, box.w);
        mScratchHeight = std::max(mScratchHeight, box.h);
        mScratchFormat = targetFormat;
        mScratch = SdlTexturePtr(
            SDL_CreateTexture(renderer(), targetFormat, SDL_TEXTUREACCESS_STREAMING, mScratchWidth, mScratchHeight),
            SdlTextureDeleter{mWindow.rendererRef()});
        if (mScratch == nullptr) {
            return false;
        }
        // The pixels going back already hold the blended result, so they must replace the
        // target's; blending them again would apply the triangles twice.
        SDL_SetTextureBlendMode(mScratch.get(), SDL_BLENDMODE_NONE);
    }
    // The scratch may be larger than the box, so only its top left part is filled and copied, at
    // the same size and so unscaled.
    const SDL_Rect part{0, 0, box.w, box.h};
    if (SDL_UpdateTexture(mScratch.get(), &part, mTrianglePixels.data(), box.w * 4) != 0) {
        return false;
    }
    SDL_RenderCopy(renderer(), mScratch.get(), &part, &box);
    return true;
}

void SdlDrawing::drawLines(const Vertex* points, int count, bool closed, float width) {
    if (renderer() == nullptr || points == nullptr || count < 2) {
        return;
    }
    // Wider lines are built as triangles by mStroke. A width of 1 or less is drawn as a hairline.
    if (width > 1.0f) {
        mStroke.build(points, count, closed, width);
        if (!mStroke.indices().empty()) {
            SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer(), nullptr, mStroke.vertices().data(),
                               static_cast<int>(mStroke.vertices().size()), mStroke.indices().data(),
                               static_cast<int>(mStroke.indices().size()));
        }
        return;
    }
    std::vector<SDL_FPoint> path;
    std::vector<SDL_Color> colors;
    for (int i = 0; i < count; ++i) {
        // A point that is not finite is left out and its neighbours are joined directly. Path and
        // colours grow together, so one index serves both.
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) {
            path.push_back({points[i].x, points[i].y});
            colors.push_back(toSdlColor(points[i].color));
        }
    }
    // With two points the closing segment would run back over the first and blend a translucent
    // line twice.
    if (closed && path.size() > 2) {
        path.push_back(path.front());
        colors.push_back(colors.front());
    }
    if (path.size() < 2) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
    const bool oneColor =
        std::all_of(colors.begin(), colors.end(), [&](const SDL_Color& c) { return sameColor(c, colors.front()); });
    // One colour lets the whole path go to SDL in a single call.
    if (oneColor) {
        const SDL_Color c = colors.front();
        SDL_SetRenderDrawColor(renderer(), c.r, c.g, c.b, c.a);
        SDL_RenderDrawLinesF(renderer(), path.data(), static_cast<int>(path.size()));
        return;
    }
    // Hairlines have one colour per call: each segment takes the colour of its first point.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // A closed triangle of points A, B and C has a path of four entries and so three segments,
        // coloured A, B and C.
        SDL_SetRenderDrawColor(renderer(), colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        SDL_RenderDrawLineF(renderer(), path[i].x, path[i].y, path[i + 1].x, path[i + 1].y);
    }
}

}  // namespace engine::backend
