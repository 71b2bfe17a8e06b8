#include "engine/backend/sdl/SdlTriangles.h"

#include <algorithm>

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

// floor(n / d) and its remainder for a divisor d > 0 used many times, without a division: the
// reciprocal held in a double gives the quotient to within a step or two for the numerators met
// here (far below 2^50), and exact steps in integers put it right.
struct Divisor {
    std::int64_t d = 1;
    double reciprocal = 1.0;

    explicit Divisor(std::int64_t divisor) : d(divisor), reciprocal(1.0 / static_cast<double>(divisor)) {}
    void divide(std::int64_t n, std::int64_t& quotient, std::int64_t& remainder) const {
        quotient = static_cast<std::int64_t>(static_cast<double>(n) * reciprocal);
        remainder = n - quotient * d;
        while (remainder < 0) {
            --quotient;
            remainder += d;
        }
        while (remainder >= d) {
            ++quotient;
            remainder -= d;
        }
    }
};

// floor(n / d) for d > 0, kept up to date as n moves by a fixed step: no division per step.
struct SteppedQuotient {
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;  // 0 <= remainder < divisor
    std::int64_t divisor = 1;
    std::int64_t stepQuotient = 0;
    std::int64_t stepRemainder = 0;

    SteppedQuotient() = default;
    SteppedQuotient(const Divisor& d, std::int64_t step) : divisor(d.d) { d.divide(step, stepQuotient, stepRemainder); }
    void start(const Divisor& d, std::int64_t n) { d.divide(n, quotient, remainder); }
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

// How a triangle is walked, row by row, with no division in a row: the bounds of each row's
// pixels and the first texel of a row are stepped from the row before.
struct Walk {
    // The pixels of a row inside all three edges: edge i holds where w_i + k step_i + bias_i >= 0,
    // k counted from the rectangle's left. An edge rising to the right bounds k from below by
    // -left.quotient, one falling bounds it from above by right.quotient; an edge along the row
    // keeps whole rows out, from firstRow and lastRow on. A triangle has at most two of each kind;
    // a missing one bounds nothing.
    SteppedQuotient left[2];
    SteppedQuotient right[2];
    int firstRow = 0;
    int lastRow = 0;
    // The texel numerators at the left end of row firstRow, their steps along a row and down,
    // and their divisor.
    std::int64_t uRow = 0, vRow = 0;
    std::int64_t uAcross = 0, vAcross = 0;
    std::int64_t uDown = 0, vDown = 0;
    Divisor area{1};
};

std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

Walk walk(const Span& t) {
    constexpr std::int64_t kUnbounded = std::int64_t{1} << 40;
    Walk out;
    for (SteppedQuotient* free : {&out.left[0], &out.left[1], &out.right[0], &out.right[1]}) {
        free->quotient = kUnbounded;
    }
    out.firstRow = 0;
    out.lastRow = t.rect.h - 1;
    const std::int64_t starts[3] = {t.w0Row + t.bias0, t.w1Row + t.bias1, t.w2Row + t.bias2};
    const std::int64_t across[3] = {t.d2d1y, t.d0d2y, t.d1d0y};
    const std::int64_t down[3] = {t.d1d2x, t.d2d0x, t.d0d1x};
    for (int i = 0; i < 3; ++i) {
        // start + y down >= 0, and down is not 0 in a triangle with an area.
        if (across[i] == 0 && down[i] > 0) {
            out.firstRow = static_cast<int>(std::max<std::int64_t>(out.firstRow, -floorDiv(starts[i], down[i])));
        } else if (across[i] == 0 && down[i] < 0) {
            out.lastRow = static_cast<int>(std::min<std::int64_t>(out.lastRow, floorDiv(starts[i], -down[i])));
        }
    }
    int lefts = 0;
    int rights = 0;
    for (int i = 0; i < 3; ++i) {
        if (across[i] == 0) {
            continue;
        }
        // k >= ceil(-start / step) = -floor(start / step), or k <= floor(start / -step).
        SteppedQuotient& bound = across[i] > 0 ? out.left[lefts++ & 1] : out.right[rights++ & 1];
        const Divisor step(std::abs(across[i]));
        bound = SteppedQuotient(step, down[i]);
        bound.start(step, starts[i] + out.firstRow * down[i]);
    }
    out.uAcross = t.d2d1y * t.u20 + t.d0d2y * t.u21;
    out.vAcross = t.d2d1y * t.v20 + t.d0d2y * t.v21;
    out.uDown = t.d1d2x * t.u20 + t.d2d0x * t.u21;
    out.vDown = t.d1d2x * t.v20 + t.d2d0x * t.v21;
    out.uRow = t.w0Row * t.u20 + t.w1Row * t.u21 + t.uBase + out.firstRow * out.uDown;
    out.vRow = t.w0Row * t.v20 + t.w1Row * t.v21 + t.vBase + out.firstRow * out.vDown;
    out.area = Divisor(t.area);
    return out;
}

template <class Src, class Dst, bool kAdditive, bool kModulateColor, bool kModulateAlpha>
void fill(TrianglePixels& into, const TriangleTexture& texture, const Span& t, SDL_Color color) {
    const Src src(texture.format);
    const Dst dst(into.format);
    const bool dstHasAlpha = into.format->Amask != 0;
    Walk w = walk(t);
    if (w.firstRow > w.lastRow) {
        return;
    }
    const Divisor area = w.area;
    const std::int64_t texelPitch = texture.pitch;
    // Along a row the texel index moves by whole steps, plus one texel or one texel row whenever
    // the remainders of u and v carry.
    std::int64_t uStep = 0;
    std::int64_t uStepRemainder = 0;
    std::int64_t vStep = 0;
    std::int64_t vStepRemainder = 0;
    area.divide(w.uAcross, uStep, uStepRemainder);
    area.divide(w.vAcross, vStep, vStepRemainder);
    const std::int64_t indexStep = uStep + vStep * texelPitch;
    std::int64_t uRow = w.uRow;
    std::int64_t vRow = w.vRow;
    Uint32* row = into.pixels + static_cast<std::ptrdiff_t>(t.rect.y + w.firstRow - into.top) * into.pitch -
                  into.left + t.rect.x;
    for (int y = w.firstRow; y <= w.lastRow; ++y, uRow += w.uDown, vRow += w.vDown, row += into.pitch) {
        const std::int64_t first =
            std::max({std::int64_t{0}, -w.left[0].quotient, -w.left[1].quotient});
        const std::int64_t last =
            std::min({std::int64_t{t.rect.w - 1}, w.right[0].quotient, w.right[1].quotient});
        w.left[0].advance();
        w.left[1].advance();
        w.right[0].advance();
        w.right[1].advance();
        if (first > last) {
            continue;
        }
        std::int64_t u = 0;
        std::int64_t uRemainder = 0;
        std::int64_t v = 0;
        std::int64_t vRemainder = 0;
        area.divide(uRow + first * w.uAcross, u, uRemainder);
        area.divide(vRow + first * w.vAcross, v, vRemainder);
        std::int64_t index = u + v * texelPitch;
        const int end = static_cast<int>(last) + 1;
        for (auto x = static_cast<int>(first); x < end; ++x) {
            const Uint32 texel = texture.pixels[index];
            index += indexStep;
            uRemainder += uStepRemainder;
            if (uRemainder >= area.d) {
                uRemainder -= area.d;
                ++index;
            }
            vRemainder += vStepRemainder;
            if (vRemainder >= area.d) {
                vRemainder -= area.d;
                index += texelPitch;
            }
            Channels s = src.unpack(texel);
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
