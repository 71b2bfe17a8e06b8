#include "engine/backend/sdl/SdlText.h"

#include <algorithm>
#include <vector>

namespace engine::backend {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points of a line; a malformed sequence gives one U+FFFD for its lead byte.
std::vector<char32_t> codePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    points.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t point = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            point = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            point = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            point = lead & 0x07u;
            least = 0x10000;
        }
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0u) == 0x80;
            point = point << 6 | (next & 0x3Fu);
        }
        valid = valid && point >= least && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
        points.push_back(valid ? point : kReplacement);
        i += valid ? length : 1;
    }
    return points;
}

struct PlacedGlyph {
    const SdlFont::Glyph* glyph;
    int x;  // where the glyph's pen stands, in whole pixels from the line's start
};

// One line's glyphs, and the pixels they need: from the leftmost ink (when a glyph reaches left
// of the line's start) to the farther of the pen's end and the rightmost ink.
struct Line {
    std::vector<PlacedGlyph> glyphs;
    int left = 0;
    int width = 0;
    int extent = 0;  // the width with a final '\n' in it (see renderTextSurface)
};

Line layOut(SdlFont& font, std::string_view text) {
    const bool newlineAtEnd = !text.empty() && text.back() == '\n';
    std::vector<OpenTypeLayout::GlyphId> ids;
    for (const char32_t point : codePoints(newlineAtEnd ? text.substr(0, text.size() - 1) : text)) {
        ids.push_back(font.glyphIndex(point));
    }
    font.layout().substitute(ids);
    const std::vector<int> kerning = font.layout().kerning(ids);
    Line line;
    long pen = 0;  // in 1/64 px
    int right = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const SdlFont::Glyph* glyph = font.glyph(ids[i]);
        if (glyph == nullptr) {
            continue;
        }
        const int x = static_cast<int>(pen >> 6);
        line.glyphs.push_back({glyph, x});
        if (glyph->width > 0) {
            line.left = std::min(line.left, x + glyph->left);
            right = std::max(right, x + glyph->left + glyph->width);
        }
        pen += glyph->advance + font.scaledX(kerning[i]);
    }
    line.width = std::max(right, static_cast<int>(pen >> 6)) - line.left;
    line.extent = line.width;
    if (newlineAtEnd) {
        if (const SdlFont::Glyph* newline = font.glyph(font.glyphIndex(U'\n')); newline != nullptr) {
            pen += newline->advance;
        }
        line.extent = std::max(right, static_cast<int>(pen >> 6)) - line.left;
    }
    return line;
}

}  // namespace

SdlSurfacePtr renderTextSurface(SdlFont& font, std::string_view utf8, TextAlign align) {
    if (utf8.empty()) {
        return nullptr;
    }
    // Lines break at each '\n'; a final one ends the last line and starts none. A text of one
    // line keeps its final '\n' as a glyph that widens the picture, unseen, past the line.
    std::vector<Line> lines;
    const std::size_t firstBreak = utf8.find('\n');
    if (firstBreak == std::string_view::npos || firstBreak + 1 == utf8.size()) {
        lines.push_back(layOut(font, utf8));
    } else {
        const std::string_view text = utf8.back() == '\n' ? utf8.substr(0, utf8.size() - 1) : utf8;
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(layOut(font, text.substr(start, end == std::string_view::npos ? end : end - start)));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    }
    int width = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.extent);
    }
    const int height = font.lineHeight() * static_cast<int>(lines.size());
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (surface == nullptr) {
        return nullptr;
    }
    const auto stride = static_cast<std::size_t>(surface->w);
    std::vector<std::uint8_t> alpha(stride * static_cast<std::size_t>(height), 0);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        // A centred line is placed by half of each width, each halved on its own.
        const int shift = (align == TextAlign::Center  ? width / 2 - line.width / 2
                           : align == TextAlign::Right ? width - line.width
                                                       : 0) -
                          line.left;
        const int baseline = static_cast<int>(n) * font.lineHeight() + font.ascent();
        for (const PlacedGlyph& placed : line.glyphs) {
            const SdlFont::Glyph& glyph = *placed.glyph;
            const int left = shift + placed.x + glyph.left;
            const int top = baseline - glyph.top;
            for (int row = std::max(0, -top); row < glyph.rows && top + row < height; ++row) {
                const std::uint8_t* from = glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
                std::uint8_t* to = alpha.data() + static_cast<std::size_t>(top + row) * stride;
                // Where glyphs overlap, their coverage is or-ed together.
                for (int column = std::max(0, -left); column < glyph.width && left + column < surface->w; ++column) {
                    to[left + column] |= from[column];
                }
            }
        }
    }
    // White throughout, transparent pixels too, so that scaling the texture blends no dark fringe.
    for (int y = 0; y < height; ++y) {
        auto* pixels = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        const std::uint8_t* row = alpha.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < surface->w; ++x) {
            pixels[x] = static_cast<Uint32>(row[x]) << 24 | 0xFFFFFFu;
        }
    }
    return surface;
}

}  // namespace engine::backend
