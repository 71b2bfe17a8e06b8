// Draws a corpus of texts with the backend's FreeType text code and with SDL2_ttf (rendered
// blended, wrapped at '\n' only, as the game once drew every label) and reports, for each text,
// size and alignment that differ, the first differing pixel. The corpus is every string of the
// given strings files, with numbers put in for their placeholder, and the cases below: digits,
// multi-line texts, empty lines, kerning pairs, ligatures, characters the font lacks and bad
// UTF-8. Exit status 0 when every picture is byte-identical.
//
//   card-recall-text-compare FONT SIZES STRINGS-FILE...
//   (SIZES: comma-separated pixel sizes, e.g. 14,20,27)

#include "common/LocalizedString.h"
#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/backend/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::backend::TextAlign;

// Each entry is a case where two text renderers could part ways. The bad UTF-8 ones hold bytes
// that can never occur, a lead byte at the very end, a four-byte sequence cut after three, an
// overlong slash and a surrogate. A \x escape takes in every hex digit after it, so the character
// that follows one must not be 0-9 or a-f.
const char* const kCases[] = {
    "0123456789",
    "12:34",
    "Score 98765",
    "AV To Ty Wa LT Yo P. F, r. y,",
    "office fifl ffi ffl ff",
    "A\nBBBBBB\nCC",
    "one\n\nthree",
    "trailing\n",
    "\nleading",
    "\n",
    " ",
    "  spaced  ",
    "Łódź żółć ß ñ ¡Hola! «ça» l’été",
    "snow \u2603 han \u4E2D\u6587 emoji \U0001F600",
    "bad \xFF\xFE bytes",
    "cut \xC3",
    "over\xF0\x9F\x98long \xC0\xAF \xED\xA0\x80",
    "tab\there",
    "cr\r\nlf",
    "j\xCC\x81 e\xCC\x81 combining",
    "jo\nabc",
    "abc\njo\nfff",
    "fjord\n\n",
    "sí",
};

// The built-in cases come first, then the strings files from the fourth argument on, since the
// font and the sizes take the two before them.
std::vector<std::string> corpus(int argc, char** argv) {
    std::vector<std::string> texts(std::begin(kCases), std::end(kCases));
    for (int i = 3; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        for (const auto& [key, value] : parseStringsFile(bytes.str())) {
            const std::size_t hole = value.find("%s");
            if (hole == std::string::npos) {
                texts.push_back(value);
                continue;
            }
            // A text with a placeholder goes in five times, with numbers of different widths:
            // "Level %s" becomes "Level 1", "Level 12" and so on. Only the first "%s" is filled; a
            // later one stays in the text as it is.
            for (const char* number : {"1", "12", "470", "9999", "0:07"}) {
                // The number goes into a copy, so that value keeps its placeholder, at the same
                // position, for the next number.
                texts.push_back(std::string(value).replace(hole, 2, number));
            }
        }
    }
    return texts;
}

// Keeps each report on one line by escaping line breaks and other control characters. Bytes from
// 0x80 up pass through unchanged, so accented letters stay readable.
std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// A description of the first difference, or an empty string.
std::string firstDifference(SDL_Surface* expected, SDL_Surface* actual) {
    // Two missing surfaces count as equal: a text that neither side can draw is no difference.
    if (expected == nullptr || actual == nullptr) {
        return expected == actual ? "" : expected == nullptr ? "SDL_ttf made no surface" : "ours made no surface";
    }
    char line[160];
    // The sizes must match before the pixel loop, which uses the expected width and height to
    // index both surfaces.
    if (expected->w != actual->w || expected->h != actual->h) {
        std::snprintf(line, sizeof line, "size %dx%d, ours %dx%d", expected->w, expected->h, actual->w, actual->h);
        return line;
    }
    // Rows are found through each surface's own pitch, as the two may pad their rows differently.
    // Raw 32-bit values are compared, so both need the same channel order, and a colour that
    // differs under zero alpha still counts.
    for (int y = 0; y < expected->h; ++y) {
        const auto* want =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) + y * expected->pitch);
        const auto* got =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(actual->pixels) + y * actual->pitch);
        for (int x = 0; x < expected->w; ++x) {
            if (want[x] != got[x]) {
                std::snprintf(line, sizeof line, "pixel (%d, %d) of %dx%d: %08X, ours %08X", x, y, expected->w,
                              expected->h, want[x], got[x]);
                return line;
            }
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FONT SIZES [STRINGS-FILE...]\n", argv[0]);
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "SDL_ttf: %s\n", TTF_GetError());
        return 2;
    }
    std::vector<int> sizes;
    std::stringstream list(argv[2]);
    for (std::string size; std::getline(list, size, ',');) {
        // Each item has to start with a number: std::stoi throws on an empty one, as in "14,,20".
        sizes.push_back(std::stoi(size));
    }
    const std::vector<std::string> texts = corpus(argc, argv);
    engine::backend::SdlFontCache fonts;
    int compared = 0;
    int differing = 0;
    for (const int size : sizes) {
        TTF_Font* theirs = TTF_OpenFont(argv[1], size);
        engine::backend::SdlFont* ours = fonts.font(argv[1], static_cast<float>(size));
        if (theirs == nullptr || ours == nullptr) {
            std::fprintf(stderr, "cannot open %s at %d px\n", argv[1], size);
            return 2;
        }
        for (const std::string& text : texts) {
            for (const TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
                // The alignment is a state of the font, not an argument of the drawing call, so it
                // is set before each rendering.
                TTF_SetFontWrappedAlign(theirs, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                                : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                            : TTF_WRAPPED_ALIGN_LEFT);
                SDL_Surface* expected = TTF_RenderUTF8_Blended_Wrapped(theirs, text.c_str(), {255, 255, 255, 255}, 0);
                engine::backend::SdlSurfacePtr actual = engine::backend::renderTextSurface(*ours, text, align);
                const std::string difference = firstDifference(expected, actual.get());
                ++compared;
                if (!difference.empty()) {
                    ++differing;
                    std::printf("%d px, %s, \"%s\": %s\n", size,
                                align == TextAlign::Left     ? "left"
                                : align == TextAlign::Center ? "center"
                                                             : "right",
                                printable(text).c_str(), difference.c_str());
                }
                SDL_FreeSurface(expected);
            }
        }
        TTF_CloseFont(theirs);
    }
    // Every text counts three times per size, once for each alignment: the 24 built-in cases at 3
    // sizes make 216 pictures.
    std::printf("%d of %d pictures identical\n", compared - differing, compared);
    TTF_Quit();
    return differing == 0 ? 0 : 1;
}
