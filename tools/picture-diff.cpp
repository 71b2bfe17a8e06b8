// Compares two pictures pixel by pixel: prints the largest difference in any channel, how many
// pixels differ at all and how many by more than a threshold. Exit status 0 when the largest
// difference is within the threshold, 1 when not, 2 when a picture cannot be read or the sizes
// differ. Used to check that a change to drawing keeps the sample pictures as they were.
//
//     picture-diff BEFORE.png AFTER.png [THRESHOLD]

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface load(const char* path) {
    Surface raw(IMG_Load(path));
    if (!raw) {
        std::fprintf(stderr, "picture-diff: cannot read %s: %s\n", path, IMG_GetError());
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: picture-diff BEFORE.png AFTER.png [THRESHOLD]\n");
        return 2;
    }
    const int threshold = argc > 3 ? std::atoi(argv[3]) : 3;
    const Surface a = load(argv[1]);
    const Surface b = load(argv[2]);
    if (!a || !b) {
        return 2;
    }
    if (a->w != b->w || a->h != b->h) {
        std::fprintf(stderr, "picture-diff: %dx%d against %dx%d\n", a->w, a->h, b->w, b->h);
        return 2;
    }
    int largest = 0;
    long differing = 0;
    long beyond = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                worst = std::max(worst, std::abs(int(pa[x * 4 + c]) - int(pb[x * 4 + c])));
            }
            largest = std::max(largest, worst);
            differing += worst > 0 ? 1 : 0;
            beyond += worst > threshold ? 1 : 0;
        }
    }
    std::printf("%s: largest difference %d, %ld pixels differ, %ld by more than %d\n", argv[2], largest, differing,
                beyond, threshold);
    return largest <= threshold ? 0 : 1;
}
