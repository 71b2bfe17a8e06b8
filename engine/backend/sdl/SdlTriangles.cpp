#include "engine/backend/sdl/SdlTriangles.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// x / 255 rounded down, for x up to 255 * 255: no multiply.
constexpr Uint32 div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// How the texels go onto the pixels: copied (opaque texels blended give themselves), blended by
// alpha, or added.
enum class Mode { Copy, Blend, Add };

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
    // Which channel each byte of a pixel holds (the alpha's place for a format without one).
    static constexpr int kByteOf[4] = {kR / 8, kG / 8, kB / 8, kA >= 0 ? kA / 8 : 3};
};
using Abgr8888 = Fixed<0, 8, 16, 24>;
using Argb8888 = Fixed<16, 8, 0, 24>;
using Xrgb8888 = Fixed<16, 8, 0, -1>;

// Everything of one triangle the pixel loop needs.
std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// One triangle drawn row by row, with no division in a row: the bounds of each row's pixels and
// the first texel of a row are stepped from the row before.
struct Walk {
    int top = 0, bottom = 0;  // the target's rows it can touch, inclusive
    int left = 0;             // the target's column where k = 0
    int width = 0;
    // The pixels of a row inside all three edges: edge i holds where w_i + k step_i + bias_i >= 0,
    // k counted from `left`. An edge rising to the right bounds k from below by
    // -lower.quotient, one falling bounds it from above by upper.quotient; an edge along the row
    // keeps whole rows out (top and bottom). A triangle has at most two of each kind; a missing
    // one bounds nothing.
    SteppedQuotient lower[2];
    SteppedQuotient upper[2];
    // The texel numerators at the left end of row `top`, their steps along a row and down.
    std::int64_t uRow = 0, vRow = 0;
    std::int64_t uAcross = 0, vAcross = 0;
    std::int64_t uDown = 0, vDown = 0;
    // Along a row the texel index moves by whole steps, plus one texel or one texel row whenever
    // the remainders of u and v carry.
    std::int64_t uStepRemainder = 0, vStepRemainder = 0;
    std::int64_t indexStep = 0;
    Divisor area{1};
};

// The walk of one triangle as SDL_SW_BlitTriangle draws it; false when it draws nothing.
bool prepare(TrianglePoint d0, TrianglePoint d1, TrianglePoint d2, int targetWidth, int targetHeight, int texelPitch,
             Walk& out) {
    int area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) {
        return false;  // flat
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
    const SDL_Rect rect = triangleBounds(d0, d1, d2, targetWidth, targetHeight);
    if (rect.w <= 0 || rect.h <= 0) {
        return false;
    }
    const bool clockwise = area > 0;
    area = std::abs(area);
    const int sign = clockwise ? 1 : -1;
    // Each edge's value at the first pixel's centre, its steps across and down.
    const int px = (rect.x << kFractionBits) + (1 << kFractionBits) / 2;
    const int py = (rect.y << kFractionBits) + (1 << kFractionBits) / 2;
    const std::int64_t w0 = sign * cross(d1, d2, px, py);
    const std::int64_t w1 = sign * cross(d2, d0, px, py);
    const std::int64_t w2 = sign * cross(d0, d1, px, py);
    const std::int64_t across[3] = {sign * ((d1.y - d2.y) << kFractionBits), sign * ((d2.y - d0.y) << kFractionBits),
                                    sign * ((d0.y - d1.y) << kFractionBits)};
    const std::int64_t down[3] = {sign * ((d2.x - d1.x) << kFractionBits), sign * ((d0.x - d2.x) << kFractionBits),
                                  sign * ((d1.x - d0.x) << kFractionBits)};
    // Which edges own the pixel centres lying exactly on them.
    const std::int64_t starts[3] = {w0 + (isTopLeft(d1, d2, clockwise) ? 0 : -1),
                                    w1 + (isTopLeft(d2, d0, clockwise) ? 0 : -1),
                                    w2 + (isTopLeft(d0, d1, clockwise) ? 0 : -1)};
    int firstRow = 0;
    int lastRow = rect.h - 1;
    for (int i = 0; i < 3; ++i) {
        // start + y down >= 0, and down is not 0 in a triangle with an area.
        if (across[i] == 0 && down[i] > 0) {
            firstRow = static_cast<int>(std::max<std::int64_t>(firstRow, -floorDiv(starts[i], down[i])));
        } else if (across[i] == 0 && down[i] < 0) {
            lastRow = static_cast<int>(std::min<std::int64_t>(lastRow, floorDiv(starts[i], -down[i])));
        }
    }
    if (firstRow > lastRow) {
        return false;
    }
    out.top = rect.y + firstRow;
    out.bottom = rect.y + lastRow;
    out.left = rect.x;
    out.width = rect.w;
    constexpr std::int64_t kUnbounded = std::int64_t{1} << 40;
    for (SteppedQuotient* free : {&out.lower[0], &out.lower[1], &out.upper[0], &out.upper[1]}) {
        *free = SteppedQuotient();
        free->quotient = kUnbounded;
    }
    int lowers = 0;
    int uppers = 0;
    for (int i = 0; i < 3; ++i) {
        if (across[i] == 0) {
            continue;
        }
        // k >= ceil(-start / step) = -floor(start / step), or k <= floor(start / -step).
        SteppedQuotient& bound = across[i] > 0 ? out.lower[lowers++ & 1] : out.upper[uppers++ & 1];
        const Divisor step(std::abs(across[i]));
        bound = SteppedQuotient(step, down[i]);
        bound.start(step, starts[i] + firstRow * down[i]);
    }
    // texel = (w0 (u0 - u2) + w1 (u1 - u2) + u2 area) / area, rounded down.
    const std::int64_t u20 = d0.u - d2.u;
    const std::int64_t u21 = d1.u - d2.u;
    const std::int64_t v20 = d0.v - d2.v;
    const std::int64_t v21 = d1.v - d2.v;
    out.uAcross = across[0] * u20 + across[1] * u21;
    out.vAcross = across[0] * v20 + across[1] * v21;
    out.uDown = down[0] * u20 + down[1] * u21;
    out.vDown = down[0] * v20 + down[1] * v21;
    out.uRow = w0 * u20 + w1 * u21 + static_cast<std::int64_t>(d2.u) * area + firstRow * out.uDown;
    out.vRow = w0 * v20 + w1 * v21 + static_cast<std::int64_t>(d2.v) * area + firstRow * out.vDown;
    out.area = Divisor(area);
    std::int64_t uStep = 0;
    std::int64_t vStep = 0;
    out.area.divide(out.uAcross, uStep, out.uStepRemainder);
    out.area.divide(out.vAcross, vStep, out.vStepRemainder);
    out.indexStep = uStep + vStep * texelPitch;
    return true;
}

#if defined(__SSE2__)
// Formats whose channels sit at fixed bytes: only they take the side-by-side lanes below.
template <class Format>
constexpr bool kFixedLayout = requires {
    Format::kByteOf;
};

// One pixel's sums with its four channels side by side, in 16-bit lanes in the target's byte
// order (alpha, or the unused byte, last): the same sums as the channels one by one, in fewer
// steps.
template <class Src, class Dst>
struct Lanes {
    static_assert(Dst::kByteOf[3] == 3, "the target's alpha or unused byte comes last");
    // The lanes of the texel in the target's order: target byte i takes the texel's byte of the
    // same channel.
    static constexpr int kOrder = Src::kByteOf[Dst::kByteOf[0] == 0   ? 0
                                               : Dst::kByteOf[1] == 0 ? 1
                                               : Dst::kByteOf[2] == 0 ? 2
                                                                      : 3] |
                                  Src::kByteOf[Dst::kByteOf[0] == 1   ? 0
                                               : Dst::kByteOf[1] == 1 ? 1
                                               : Dst::kByteOf[2] == 1 ? 2
                                                                      : 3]
                                      << 2 |
                                  Src::kByteOf[Dst::kByteOf[0] == 2   ? 0
                                               : Dst::kByteOf[1] == 2 ? 1
                                               : Dst::kByteOf[2] == 2 ? 2
                                                                      : 3]
                                      << 4 |
                                  Src::kByteOf[3] << 6;

    static __m128i div255(__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
    }
    static __m128i texel(Uint32 texel) {
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(texel));
        return _mm_shufflelo_epi16(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()), kOrder);
    }
    // The colour modulating the texel, in the same lanes.
    static __m128i color(SDL_Color c) {
        Uint8 bytes[4] = {};
        bytes[Dst::kByteOf[0]] = c.r;
        bytes[Dst::kByteOf[1]] = c.g;
        bytes[Dst::kByteOf[2]] = c.b;
        bytes[3] = c.a;
        return _mm_setr_epi16(bytes[0], bytes[1], bytes[2], bytes[3], 0, 0, 0, 0);
    }
    template <Mode kMode>
    static Uint32 blend(__m128i s, Uint32 pixel) {
        const __m128i alpha = _mm_shufflelo_epi16(s, 0xff);
        const __m128i colorLanes = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
        const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), _mm_setzero_si128());
        Uint32 out = 0;
        if constexpr (kMode == Mode::Add) {
            // The target's alpha stays; the sums saturate at 255.
            const __m128i premultiplied = div255(_mm_mullo_epi16(s, _mm_and_si128(alpha, colorLanes)));
            const __m128i sum = _mm_adds_epu8(_mm_packus_epi16(premultiplied, premultiplied), _mm_packus_epi16(d, d));
            out = static_cast<Uint32>(_mm_cvtsi128_si32(sum));
        } else {
            // Colours premultiplied, alpha kept: s + (255 - a) d / 255 on all four.
            const __m128i factor =
                _mm_or_si128(_mm_and_si128(alpha, colorLanes), _mm_andnot_si128(colorLanes, _mm_set1_epi16(255)));
            const __m128i premultiplied = div255(_mm_mullo_epi16(s, factor));
            const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
            const __m128i sum = _mm_add_epi16(premultiplied, div255(_mm_mullo_epi16(d, rest)));
            out = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
        }
        return Dst::kHasAlpha ? out : out & 0x00ffffffu;
    }
};
#endif

// What drawing a batch needs, kept from one batch to the next.
struct Scratch {
    std::vector<Walk> walks;
    std::vector<int> byTop;   // the walks in the order of their first rows
    std::vector<int> active;  // those on the current row, in their own order
    std::vector<int> merged;
};

// Draws a triangle's pixels on the row it has reached, and moves it on to the next.
template <class Src, class Dst, Mode kMode, bool kModulateColor, bool kModulateAlpha>
inline void drawRow(Walk& w, Uint32* row, const TriangleTexture& texture, const Src& src, const Dst& dst,
                    bool dstHasAlpha, SDL_Color color) {
    const std::int64_t first = std::max({std::int64_t{0}, -w.lower[0].quotient, -w.lower[1].quotient});
    const std::int64_t last = std::min({std::int64_t{w.width - 1}, w.upper[0].quotient, w.upper[1].quotient});
    w.lower[0].advance();
    w.lower[1].advance();
    w.upper[0].advance();
    w.upper[1].advance();
    const std::int64_t uRow = w.uRow;
    const std::int64_t vRow = w.vRow;
    w.uRow += w.uDown;
    w.vRow += w.vDown;
    if (first > last) {
        return;
    }
    const Divisor area = w.area;
    const std::int64_t texelPitch = texture.pitch;
    std::int64_t u = 0;
    std::int64_t uRemainder = 0;
    std::int64_t v = 0;
    std::int64_t vRemainder = 0;
    area.divide(uRow + first * w.uAcross, u, uRemainder);
    area.divide(vRow + first * w.vAcross, v, vRemainder);
    std::int64_t index = u + v * texelPitch;
    const std::int64_t indexStep = w.indexStep;
    const std::int64_t uStepRemainder = w.uStepRemainder;
    const std::int64_t vStepRemainder = w.vStepRemainder;
    const Uint32* texels = texture.pixels;
    row += w.left;
    const int end = static_cast<int>(last) + 1;
#if defined(__SSE2__)
    __m128i colorLanes = _mm_setzero_si128();
    if constexpr (kFixedLayout<Src> && kFixedLayout<Dst>) {
        colorLanes =
            Lanes<Src, Dst>::color({kModulateColor ? color.r : Uint8{255}, kModulateColor ? color.g : Uint8{255},
                                    kModulateColor ? color.b : Uint8{255}, kModulateAlpha ? color.a : Uint8{255}});
    }
#endif
    for (auto x = static_cast<int>(first); x < end; ++x) {
        const Uint32 texel = texels[index];
        // The carries without a branch: they follow no pattern a guess could learn, and a wrong
        // guess would throw away the reads under way.
        uRemainder += uStepRemainder;
        vRemainder += vStepRemainder;
        const std::int64_t uCarry = -static_cast<std::int64_t>(uRemainder >= area.d);
        const std::int64_t vCarry = -static_cast<std::int64_t>(vRemainder >= area.d);
        uRemainder -= uCarry & area.d;
        vRemainder -= vCarry & area.d;
        index += indexStep + (uCarry & 1) + (vCarry & texelPitch);
#if defined(__SSE2__)
        if constexpr (kFixedLayout<Src> && kFixedLayout<Dst> && kMode != Mode::Copy) {
            using L = Lanes<Src, Dst>;
            __m128i lanes = L::texel(texel);
            if constexpr (kModulateColor || kModulateAlpha) {
                lanes = L::div255(_mm_mullo_epi16(lanes, colorLanes));
            }
            if (kMode == Mode::Blend && _mm_extract_epi16(lanes, 3) == 255) {
                row[x] = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes))) &
                         (Dst::kHasAlpha ? 0xffffffffu : 0x00ffffffu);  // the texel itself
                continue;
            }
            row[x] = L::template blend<kMode>(lanes, row[x]);
            continue;
        }
#endif
        Channels s = src.unpack(texel);
        if constexpr (kModulateColor) {
            s.r = div255(s.r * color.r);
            s.g = div255(s.g * color.g);
            s.b = div255(s.b * color.b);
        }
        if constexpr (kModulateAlpha) {
            s.a = div255(s.a * color.a);
        }
        if (kMode == Mode::Copy || (kMode == Mode::Blend && s.a == 255)) {
            row[x] = dst.pack(s);  // SDL's sums give the texel itself, alpha included
            continue;
        }
        s.r = div255(s.r * s.a);
        s.g = div255(s.g * s.a);
        s.b = div255(s.b * s.a);
        Channels d = dst.unpack(row[x]);
        if constexpr (kMode == Mode::Add) {
            d.r = std::min(s.r + d.r, 255u);
            d.g = std::min(s.g + d.g, 255u);
            d.b = std::min(s.b + d.b, 255u);
        } else {
            const Uint32 rest = 255 - s.a;
            d.r = s.r + div255(rest * d.r);
            d.g = s.g + div255(rest * d.g);
            d.b = s.b + div255(rest * d.b);
            if (dstHasAlpha) {
                d.a = s.a + div255(rest * d.a);
            }
        }
        row[x] = dst.pack(d);
    }
}

// The triangles are drawn row by row of the target, every triangle on that row in their order:
// each pixel sees the same triangles in the same order as when they are drawn one after the
// other, and the target is read and written along its rows, not in short pieces of many rows.
template <class Src, class Dst, Mode kMode, bool kModulateColor, bool kModulateAlpha>
void fill(TrianglePixels& into, const TriangleTexture& texture, Scratch& scratch, SDL_Color color) {
    const Src src(texture.format);
    const Dst dst(into.format);
    const bool dstHasAlpha = into.format->Amask != 0;
    // The triangles in the order their first rows come, and those on the current row in their
    // own order.
    std::vector<Walk>& walks = scratch.walks;
    std::vector<int>& byTop = scratch.byTop;
    std::vector<int>& active = scratch.active;
    std::vector<int>& merged = scratch.merged;
    byTop.resize(walks.size());
    for (std::size_t i = 0; i < walks.size(); ++i) {
        byTop[i] = static_cast<int>(i);
    }
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) { return walks[a].top < walks[b].top; });
    active.clear();
    std::size_t next = 0;
    int y = walks[byTop[0]].top;
    while (next < byTop.size() || !active.empty()) {
        if (active.empty()) {
            y = std::max(y, walks[byTop[next]].top);
        }
        // Those starting on this row join, in order.
        const std::size_t joining = next;
        while (next < byTop.size() && walks[byTop[next]].top <= y) {
            ++next;
        }
        if (next != joining) {
            std::sort(byTop.begin() + static_cast<std::ptrdiff_t>(joining),
                      byTop.begin() + static_cast<std::ptrdiff_t>(next));
            merged.clear();
            std::merge(active.begin(), active.end(), byTop.begin() + static_cast<std::ptrdiff_t>(joining),
                       byTop.begin() + static_cast<std::ptrdiff_t>(next), std::back_inserter(merged));
            active.swap(merged);
        }
        Uint32* row = into.pixels + static_cast<std::ptrdiff_t>(y - into.top) * into.pitch - into.left;
        std::size_t kept = 0;
        for (const int i : active) {
            Walk& w = walks[static_cast<std::size_t>(i)];
            drawRow<Src, Dst, kMode, kModulateColor, kModulateAlpha>(w, row, texture, src, dst, dstHasAlpha, color);
            if (w.bottom > y) {
                active[kept++] = i;
            }
        }
        active.resize(kept);
        ++y;
    }
}

template <class Src, class Dst, Mode kMode>
void fillWithColor(TrianglePixels& into, const TriangleTexture& texture, Scratch& scratch, SDL_Color color) {
    const bool colorMod = color.r != 255 || color.g != 255 || color.b != 255;
    const bool alphaMod = color.a != 255;
    if (kMode == Mode::Blend && texture.opaque && !alphaMod) {
        // SDL's sums give every texel itself, alpha included: a copy.
        if (colorMod) {
            fill<Src, Dst, Mode::Copy, true, false>(into, texture, scratch, color);
        } else {
            fill<Src, Dst, Mode::Copy, false, false>(into, texture, scratch, color);
        }
    } else if (colorMod && alphaMod) {
        fill<Src, Dst, kMode, true, true>(into, texture, scratch, color);
    } else if (colorMod) {
        fill<Src, Dst, kMode, true, false>(into, texture, scratch, color);
    } else if (alphaMod) {
        fill<Src, Dst, kMode, false, true>(into, texture, scratch, color);
    } else {
        fill<Src, Dst, kMode, false, false>(into, texture, scratch, color);
    }
}

template <Mode kMode>
void fillFor(TrianglePixels& into, const TriangleTexture& texture, Scratch& scratch, SDL_Color color) {
    const Uint32 src = texture.format->format;
    const Uint32 dst = into.format->format;
    if (src == SDL_PIXELFORMAT_ABGR8888 && dst == SDL_PIXELFORMAT_XRGB8888) {
        fillWithColor<Abgr8888, Xrgb8888, kMode>(into, texture, scratch, color);
    } else if (src == SDL_PIXELFORMAT_ABGR8888 && dst == SDL_PIXELFORMAT_ARGB8888) {
        fillWithColor<Abgr8888, Argb8888, kMode>(into, texture, scratch, color);
    } else if (src == SDL_PIXELFORMAT_ARGB8888 && dst == SDL_PIXELFORMAT_XRGB8888) {
        fillWithColor<Argb8888, Xrgb8888, kMode>(into, texture, scratch, color);
    } else {
        fillWithColor<Layout, Layout, kMode>(into, texture, scratch, color);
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

void blitTriangles(TrianglePixels& into, const TriangleTexture& texture, const TrianglePoint* corners, int count,
                   SDL_Color color, SDL_BlendMode blend) {
    thread_local Scratch scratch;
    std::vector<Walk>& walks = scratch.walks;
    walks.clear();
    for (int i = 0; i + 2 < count; i += 3) {
        Walk w;
        if (prepare(corners[i], corners[i + 1], corners[i + 2], into.targetWidth, into.targetHeight, texture.pitch,
                    w)) {
            walks.push_back(w);
        }
    }
    if (walks.empty()) {
        return;
    }
    if (blend == SDL_BLENDMODE_ADD) {
        fillFor<Mode::Add>(into, texture, scratch, color);
    } else {
        fillFor<Mode::Blend>(into, texture, scratch, color);
    }
}

}  // namespace engine::backend
