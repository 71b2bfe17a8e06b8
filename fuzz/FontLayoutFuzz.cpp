// Feeds arbitrary bytes as a font file to the reader of its ligature and kerning tables, and
// runs every glyph from 0 to the last the tables could name through both, forwards and
// backwards: what a damaged or hostile font in the assets makes text layout read. Beyond not
// crashing or reading outside the bytes, a ligature never lengthens a text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <span>
#include <vector>

#include "engine/backend/sdl/OpenTypeLayout.h"

namespace {

constexpr std::size_t kGlyphs = 1024;

void run(const engine::backend::OpenTypeLayout& layout, std::vector<std::uint16_t> glyphs) {
    const std::size_t before = glyphs.size();
    layout.substitute(glyphs);
    if (glyphs.size() > before || layout.kerning(glyphs).size() != glyphs.size()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::backend::OpenTypeLayout layout(std::span<const std::uint8_t>(data, size));
    std::vector<std::uint16_t> glyphs(kGlyphs);
    std::iota(glyphs.begin(), glyphs.end(), std::uint16_t{0});
    run(layout, glyphs);
    run(layout, std::vector<std::uint16_t>(glyphs.rbegin(), glyphs.rend()));
    // The same glyph over and over: each ligature's first component followed by itself.
    for (std::uint16_t glyph = 0; glyph < 64; ++glyph) {
        run(layout, std::vector<std::uint16_t>(8, glyph));
    }
    return 0;
}
