#include "engine/backend/sdl/SdlTriangles.h"

#include <algorithm>
#include <climits>

namespace engine::backend {
namespace {

// Positions carry one bit below the pixel: a pixel's centre is odd.
constexpr int kFractionBits = 1;

int cross(const TrianglePoint& a, const TrianglePoint& b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Which edges own the pixel centres lying exactly on them.
bool isTopLeft(const TrianglePoint& a, const TrianglePoint& b, bool clockwise) {
    if (clockwise) {
        return (a.y == b.y && a.x < b.x) || b.y < a.y;
    }
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    out.x = std::max(a.x, b.x);
    out.w = std::min(a.x + a.w, b.x + b.w) - out.x;
    out.y = std::max(a.y, b.y);
    out.h = std::min(a.y + a.h, b.y + b.h) - out.y;
    return out;
}

// floor(n / d) for d > 0, kept up to date as n moves by a fixed step: no division per pixel.
struct SteppedQuotient {
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;  // 0 <= remainder < divisor
    std::int64_t divisor = 1;
    std::int64_t stepQuotient = 0;
    std::int64_t stepRemainder = 0;

    static std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
        std::int64_t q = n / d;
        if ((n % d != 0) && (n < 0)) {
            --q;
        }
        return q;
    }
    void start(std::int64_t n, std::int64_t step, std::int64_t d) {
        divisor = d;
        quotient = floorDiv(n, d);
        remainder = n - quotient * d;
        stepQuotient = floorDiv(step, d);
        stepRemainder = step - stepQuotient * d;
    }
    void advance() {
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        }
    }
};

struct Channels {
    Uint32 r, g, b, a;
};

// A format's masks and shifts held by value, so that the pixel loop reads no pointer.
struct Layout {
    Uint32 rMask, gMask, bMask, aMask;
    Uint8 rShift, gShift, bShift, aShift;

    explicit Layout(const SDL_PixelFormat* f)
        : rMask(f->Rmask),
          gMask(f->Gmask),
          bMask(f->Bmask),
          aMask(f->Amask),
          rShift(f->Rshift),
          gShift(f->Gshift),
          bShift(f->Bshift),
          aShift(f->Ashift) {}
    Channels unpack(Uint32 pixel) const {
        return {(pixel & rMask) >> rShift, (pixel & gMask) >> gShift, (pixel & bMask) >> bShift,
                aMask != 0 ? (pixel & aMask) >> aShift : 0xffu};
    }
    Uint32 pack(const Channels& c) const {
        const Uint32 pixel = (c.r << rShift) | (c.g << gShift) | (c.b << bShift);
        return aMask != 0 ? pixel | (c.a << aShift) : pixel;
    }
};

// The usual formats with their shifts known to the compiler: pictures decoded by SDL_image
// (ABGR8888), text (ARGB8888), the offscreen frame (XRGB8888) and a frame texture (ARGB8888).
template <int kR, int kG, int kB, int kA>
struct Fixed {
    explicit Fixed(const SDL_PixelFormat* /*format*/) {}
    static Channels unpack(Uint32 pixel) {
        return {(pixel >> kR) & 0xffu, (pixel >> kG) & 0xffu, (pixel >> kB) & 0xffu,
                kA >= 0 ? (pixel >> (kA >= 0 ? kA : 0)) & 0xffu : 0xffu};
    }
    static Uint32 pack(const Channels& c) {
        const Uint32 pixel = (c.r << kR) | (c.g << kG) | (c.b << kB);
        return kA >= 0 ? pixel | (c.a << (kA >= 0 ? kA : 0)) : pixel;
    }
    static constexpr bool kHasAlpha = kA >= 0;
};
using Abgr8888 = Fixed<0, 8, 16, 24>;
using Argb8888 = Fixed<16, 8, 0, 24>;
using Xrgb8888 = Fixed<16, 8, 0, -1>;

// Everything of one triangle the pixel loop needs.
struct Span {
    SDL_Rect rect;
    int w0Row, w1Row, w2Row;
    int d2d1y, d0d2y, d1d0y, d1d2x, d2d0x, d0d1x;
    int bias0, bias1, bias2;
    std::int64_t u20, u21, v20, v21, uBase, vBase, area;
};

// Narrows [first, last] to the k where start + k step >= 0; false when nothing is left.
bool keepInside(std::int64_t start, std::int64_t step, int& first, int& last) {
    if (step == 0) {
        return start >= 0 && first <= last;
    }
    if (step > 0) {
        // k >= ceil(-start / step)
        const std::int64_t need = -start;
        const std::int64_t k = need <= 0 ? -((-need) / step) : (need + step - 1) / step;
        if (k > first) {
            first = static_cast<int>(std::min<std::int64_t>(k, INT_MAX));
        }
    } else {
        // k <= floor(start / -step)
        const std::int64_t down = -step;
        const std::int64_t k = start >= 0 ? start / down : -((-start + down - 1) / down);
        if (k < last) {
            last = static_cast<int>(std::max<std::int64_t>(k, INT_MIN));
        }
    }
    return first <= last;
}

template <class Src, class Dst, bool kAdditive, bool kModulateColor, bool kModulateAlpha>
void fill(TrianglePixels& into, const TriangleTexture& texture, const Span& t, SDL_Color color) {
    const Src src(texture.format);
    const Dst dst(into.format);
    const bool dstHasAlpha = into.format->Amask != 0;
    const Uint32* texels = texture.pixels;
    const int texelPitch = texture.pitch;
    int w0Row = t.w0Row;
    int w1Row = t.w1Row;
    int w2Row = t.w2Row;
    for (int y = 0; y < t.rect.h; ++y, w0Row += t.d1d2x, w1Row += t.d2d0x, w2Row += t.d0d1x) {
        // The pixels of this row inside all three edges, found exactly: edge i holds where
        // w_i + k step_i + bias_i >= 0, k counted from the rectangle's left.
        int first = 0;
        int last = t.rect.w - 1;
        if (!keepInside(w0Row + t.bias0, t.d2d1y, first, last) || !keepInside(w1Row + t.bias1, t.d0d2y, first, last) ||
            !keepInside(w2Row + t.bias2, t.d1d0y, first, last)) {
            continue;
        }
        const std::int64_t w0 = w0Row + static_cast<std::int64_t>(first) * t.d2d1y;
        const std::int64_t w1 = w1Row + static_cast<std::int64_t>(first) * t.d0d2y;
        SteppedQuotient u;
        SteppedQuotient v;
        u.start(w0 * t.u20 + w1 * t.u21 + t.uBase, t.d2d1y * t.u20 + t.d0d2y * t.u21, t.area);
        v.start(w0 * t.v20 + w1 * t.v21 + t.vBase, t.d2d1y * t.v20 + t.d0d2y * t.v21, t.area);
        Uint32* row =
            into.pixels + static_cast<std::ptrdiff_t>(t.rect.y + y - into.top) * into.pitch - into.left + t.rect.x;
        for (int x = first; x <= last; ++x, u.advance(), v.advance()) {
            Channels s = src.unpack(texels[u.quotient + v.quotient * texelPitch]);
            if constexpr (kModulateColor) {
                s.r = s.r * color.r / 255;
                s.g = s.g * color.g / 255;
                s.b = s.b * color.b / 255;
            }
            if constexpr (kModulateAlpha) {
                s.a = s.a * color.a / 255;
            }
            if (s.a == 255 && !kAdditive) {
                row[x] = dst.pack(s);  // SDL's sums give the texel itself, alpha included
                continue;
            }
            if (s.a < 255) {
                s.r = s.r * s.a / 255;
                s.g = s.g * s.a / 255;
                s.b = s.b * s.a / 255;
            }
            Channels d = dst.unpack(row[x]);
            if constexpr (kAdditive) {
                d.r = std::min(s.r + d.r, 255u);
                d.g = std::min(s.g + d.g, 255u);
                d.b = std::min(s.b + d.b, 255u);
            } else {
                d.r = s.r + (255 - s.a) * d.r / 255;
                d.g = s.g + (255 - s.a) * d.g / 255;
                d.b = s.b + (255 - s.a) * d.b / 255;
                if (dstHasAlpha) {
                    d.a = s.a + (255 - s.a) * d.a / 255;
                }
            }
            row[x] = dst.pack(d);
        }
    }
}

template <class Src, class Dst, bool kAdditive>
void fillWithColor(TrianglePixels& into, const TriangleTexture& texture, const Span& t, SDL_Color color) {
    const bool colorMod = color.r != 255 || color.g != 255 || color.b != 255;
    const bool alphaMod = color.a != 255;
    if (colorMod && alphaMod) {
        fill<Src, Dst, kAdditive, true, true>(into, texture, t, color);
    } else if (colorMod) {
        fill<Src, Dst, kAdditive, true, false>(into, texture, t, color);
    } else if (alphaMod) {
        fill<Src, Dst, kAdditive, false, true>(into, texture, t, color);
    } else {
        fill<Src, Dst, kAdditive, false, false>(into, texture, t, color);
    }
}

template <bool kAdditive>
void fillFor(TrianglePixels& into, const TriangleTexture& texture, const Span& t, SDL_Color color) {
    const Uint32 src = texture.format->format;
    const Uint32 dst = into.format->format;
    if (src == SDL_PIXELFORMAT_ABGR8888 && dst == SDL_PIXELFORMAT_XRGB8888) {
        fillWithColor<Abgr8888, Xrgb8888, kAdditive>(into, texture, t, color);
    } else if (src == SDL_PIXELFORMAT_ABGR8888 && dst == SDL_PIXELFORMAT_ARGB8888) {
        fillWithColor<Abgr8888, Argb8888, kAdditive>(into, texture, t, color);
    } else if (src == SDL_PIXELFORMAT_ARGB8888 && dst == SDL_PIXELFORMAT_XRGB8888) {
        fillWithColor<Argb8888, Xrgb8888, kAdditive>(into, texture, t, color);
    } else {
        fillWithColor<Layout, Layout, kAdditive>(into, texture, t, color);
    }
}

}  // namespace

bool trianglesCanDraw(const SDL_PixelFormat* format) {
    if (format == nullptr || format->BytesPerPixel != 4 || format->palette != nullptr) {
        return false;
    }
    const auto eightBits = [](Uint32 mask, Uint8 loss) { return mask == 0 || (loss == 0 && mask != 0); };
    return format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0 && eightBits(format->Amask, format->Aloss) &&
           format->format != SDL_PIXELFORMAT_ARGB2101010;
}

SDL_Rect triangleBounds(const TrianglePoint& a, const TrianglePoint& b, const TrianglePoint& c, int targetWidth,
                        int targetHeight) {
    const int minX = std::min({a.x, b.x, c.x});
    const int maxX = std::max({a.x, b.x, c.x});
    const int minY = std::min({a.y, b.y, c.y});
    const int maxY = std::max({a.y, b.y, c.y});
    const SDL_Rect box{minX >> kFractionBits, minY >> kFractionBits, (maxX - minX) >> kFractionBits,
                       (maxY - minY) >> kFractionBits};
    return intersect(box, SDL_Rect{0, 0, targetWidth, targetHeight});
}

void blitTriangle(TrianglePixels& into, const TriangleTexture& texture, TrianglePoint d0, TrianglePoint d1,
                  TrianglePoint d2, SDL_Color color, SDL_BlendMode blend) {
    int area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) {
        return;  // flat
    }
    // The interpolation reaches the far texel exactly: pull it in by one, as SDL does.
    {
        const int maxU = std::max({d0.u, d1.u, d2.u});
        const int maxV = std::max({d0.v, d1.v, d2.v});
        if (maxU != std::min({d0.u, d1.u, d2.u})) {
            for (TrianglePoint* p : {&d0, &d1, &d2}) {
                p->u -= p->u == maxU ? 1 : 0;
            }
        }
        if (maxV != std::min({d0.v, d1.v, d2.v})) {
            for (TrianglePoint* p : {&d0, &d1, &d2}) {
                p->v -= p->v == maxV ? 1 : 0;
            }
        }
    }
    const SDL_Rect rect = triangleBounds(d0, d1, d2, into.targetWidth, into.targetHeight);
    if (rect.w <= 0 || rect.h <= 0) {
        return;
    }
    const bool clockwise = area > 0;
    area = std::abs(area);
    const int sign = clockwise ? 1 : -1;
    Span t{};
    t.rect = rect;
    t.d2d1y = sign * ((d1.y - d2.y) << kFractionBits);
    t.d0d2y = sign * ((d2.y - d0.y) << kFractionBits);
    t.d1d0y = sign * ((d0.y - d1.y) << kFractionBits);
    t.d1d2x = sign * ((d2.x - d1.x) << kFractionBits);
    t.d2d0x = sign * ((d0.x - d2.x) << kFractionBits);
    t.d0d1x = sign * ((d1.x - d0.x) << kFractionBits);
    // The first pixel's centre.
    const int px = (rect.x << kFractionBits) + (1 << kFractionBits) / 2;
    const int py = (rect.y << kFractionBits) + (1 << kFractionBits) / 2;
    t.w0Row = sign * cross(d1, d2, px, py);
    t.w1Row = sign * cross(d2, d0, px, py);
    t.w2Row = sign * cross(d0, d1, px, py);
    t.bias0 = isTopLeft(d1, d2, clockwise) ? 0 : -1;
    t.bias1 = isTopLeft(d2, d0, clockwise) ? 0 : -1;
    t.bias2 = isTopLeft(d0, d1, clockwise) ? 0 : -1;
    // texel = (w0 (u0 - u2) + w1 (u1 - u2) + u2 area) / area, rounded down.
    t.u20 = d0.u - d2.u;
    t.u21 = d1.u - d2.u;
    t.v20 = d0.v - d2.v;
    t.v21 = d1.v - d2.v;
    t.uBase = static_cast<std::int64_t>(d2.u) * area;
    t.vBase = static_cast<std::int64_t>(d2.v) * area;
    t.area = area;
    if (blend == SDL_BLENDMODE_ADD) {
        fillFor<true>(into, texture, t, color);
    } else {
        fillFor<false>(into, texture, t, color);
    }
}

}  // namespace engine::backend
