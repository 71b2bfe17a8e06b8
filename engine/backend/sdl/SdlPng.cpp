/*
 * Turns picture files into SDL surfaces and a surface into PNG bytes held in memory. On the
 * desktop the file's first bytes, not its name, choose the decoder: a PNG signature leads to
 * libpng, anything else to SDL_image, looked up at run time. Failures come back as a null surface
 * with a reason, or as an empty optional without one. SdlPictures also calls loadPicture from its
 * prefetch threads, so decoding keeps its state in locals, apart from one function pointer set
 * once.
 */
#include "engine/backend/sdl/SdlPng.h"

#include <cstdio>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#include <SDL_image.h>
#else
#include <png.h>

#include "engine/core/LoadedLibrary.h"
#endif

namespace engine::backend {
namespace {

#if defined(__EMSCRIPTEN__)
SdlSurfacePtr loadWithSdlImage(const std::string& path, std::string& error) {
    SdlSurfacePtr picture(IMG_Load(path.c_str()));
    if (picture == nullptr) {
        error = IMG_GetError();
    }
    return picture;
}
#else
// SDL_image, opened for the first picture that is not a PNG (its error is SDL's own).
SdlSurfacePtr loadWithSdlImage(const std::string& path, std::string& error) {
    using Load = SDL_Surface* (*)(const char*);
    // Looked up once, even if several threads arrive together; a failed lookup is remembered too
    // and not tried again.
    static const Load load = [] {
        Load found = nullptr;
        void* library = openLibraryForGood("libSDL2_image-2.0.so.0", "only PNG pictures can be read");
        return library != nullptr && findFunction(library, "IMG_Load", found) ? found : nullptr;
    }();
    if (load == nullptr) {
        error = "only PNG pictures can be read";
        return nullptr;
    }
    SdlSurfacePtr picture(load(path.c_str()));
    if (picture == nullptr) {
        error = SDL_GetError();
    }
    return picture;
}

// A file that cannot be opened or holds fewer than 8 bytes counts as no PNG, so loadPicture takes
// its error from loadWithSdlImage.
bool startsAsPng(const std::string& path) {
    unsigned char header[8] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    return read && png_sig_cmp(header, 0, sizeof header) == 0;
}

// libpng's simplified interface frees its own state on every failure but one: giving up between
// reading the header and the pixels, which this does.
struct PngImage {
    png_image image{};
    // libpng refuses an image whose version is not set before the first call.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    // A copy would share libpng's internal state, and both destructors would free it.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    ~PngImage() { png_image_free(&image); }
};
#endif

}  // namespace

SdlSurfacePtr loadPicture(const std::string& path, std::string& error) {
#if !defined(__EMSCRIPTEN__)
    if (startsAsPng(path)) {
        PngImage png;
        if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) {
            error = png.image.message;
            return nullptr;
        }
        // Set between the two read calls, so that libpng converts any PNG to four bytes a pixel,
        // in the order of the RGBA32 surface below.
        png.image.format = PNG_FORMAT_RGBA;
        // SDL_MAX_SINT32 / 4 is 536870911; four bytes for each such pixel make a row of
        // 2147483644, which still fits an int.
        if (png.image.width > static_cast<png_uint_32>(SDL_MAX_SINT32 / 4) ||
            png.image.height > static_cast<png_uint_32>(SDL_MAX_SINT32 / 4)) {
            error = "the picture is too large";
            return nullptr;
        }
        SdlSurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(png.image.width), static_cast<int>(png.image.height), 32, SDL_PIXELFORMAT_RGBA32));
        if (picture == nullptr) {
            error = SDL_GetError();
            return nullptr;
        }
        if (png_image_finish_read(&png.image, nullptr, picture->pixels, picture->pitch, nullptr) == 0) {
            error = png.image.message;
            return nullptr;
        }
        return picture;
    }
#endif
    // A PNG that libpng fails to decode has already returned, so it gets no second try here.
    return loadWithSdlImage(path, error);
}

std::optional<std::string> encodeOpaquePng(SDL_Surface* picture) {
    if (picture == nullptr) {
        return std::nullopt;
    }
#if defined(__EMSCRIPTEN__)
    std::string bytes;
    SDL_RWops* out = SDL_AllocRW();
    if (out == nullptr) {
        return std::nullopt;
    }
    // The callbacks capture nothing, so they reach the string through this pointer; `bytes` must
    // outlive the stream.
    out->hidden.unknown.data1 = &bytes;
    out->size = [](SDL_RWops*) -> Sint64 { return -1; };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* context, const void* from, size_t size, size_t count) -> size_t {
        auto* into = static_cast<std::string*>(context->hidden.unknown.data1);
        into->append(static_cast<const char*>(from), size * count);
        // SDL expects the number of items, not of bytes.
        return count;
    };
    out->seek = [](SDL_RWops* context, Sint64, int whence) -> Sint64 {
        // Only asked where it stands: nothing is written but at the end.
        return whence == RW_SEEK_CUR
                   ? static_cast<Sint64>(static_cast<std::string*>(context->hidden.unknown.data1)->size())
                   : -1;
    };
    out->close = [](SDL_RWops* context) {
        SDL_FreeRW(context);
        return 0;
    };
    // The final 1 hands over the stream, which is closed and freed through the callback above.
    const bool encoded = IMG_SavePNG_RW(picture, out, 1) == 0;
    return encoded ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
#else
    // Red, green and blue bytes: whatever alpha the surface holds is left out.
    const SdlSurfacePtr rgb(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB24, 0));
    // The pixels are read below without locking, so a surface that needs it is refused.
    if (rgb == nullptr || SDL_MUSTLOCK(rgb.get())) {
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgb->w);
    image.height = static_cast<png_uint_32>(rgb->h);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer this only measures the encoded size. The pitch matters because rows may be
    // padded: 5 pixels take 15 bytes but usually 16 in the surface.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb->pixels, rgb->pitch, nullptr) == 0) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    // `size` goes in as the buffer's capacity and comes out as the bytes written, to which the
    // string is then cut.
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb->pixels, rgb->pitch, nullptr) == 0) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
#endif
}

}  // namespace engine::backend
