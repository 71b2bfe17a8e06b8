#include "engine/backend/sdl/SdlPictures.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/core/Log.h"

#include "engine/backend/sdl/SdlPng.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <climits>
#include <cstring>
#include <system_error>

namespace engine::backend {
namespace {

// What a picture file's first bytes say, read without decoding it and without waiting on
// anything that is not a regular file (a FIFO in the assets' place would block an fopen).
enum class PictureFile { Png, Other, NotAFile };

PictureFile pictureFile(const std::string& path, int& width, int& height) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return PictureFile::NotAFile;
    }
    struct stat info {};
    unsigned char header[24] = {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool read = regular && ::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    if (!regular) {
        return PictureFile::NotAFile;
    }
    static const unsigned char kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (!read || std::memcmp(header, kStart, sizeof kStart) != 0) {
        return PictureFile::Other;
    }
    const auto bigEndian = [&](int at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    const std::uint32_t w = bigEndian(16);
    const std::uint32_t h = bigEndian(20);
    if (w < 1 || h < 1 || w > static_cast<std::uint32_t>(INT_MAX) || h > static_cast<std::uint32_t>(INT_MAX)) {
        return PictureFile::Other;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return PictureFile::Png;
}

bool withinPictureLimit(int width, int height) {
    return width <= kLargestSurfaceSide && height <= kLargestSurfaceSide &&
           static_cast<std::int64_t>(width) * height <= kLargestPicturePixels;
}

void sayTooLarge(const std::string& path, int width, int height) {
    engine::logf("cannot load picture %s: %d x %d pixels, more than the %d x %d a picture may have", path.c_str(),
                 width, height, kLargestPictureSide, kLargestPictureSide);
}

}  // namespace

double SdlPictures::whenIdle() {
    const SdlTexture::IdleRelease release = SdlTexture::releaseIdlePixels(SDL_GetTicks64());
#if defined(__GLIBC__)
    // glibc keeps what a level's pictures and their decoding freed for the next allocation,
    // spread through the heap; handed back, a game sitting in a level holds what it shows.
    if (release.changed) {
        malloc_trim(0);
    }
#endif
    return release.againIn == SdlTexture::kNever ? -1.0 : static_cast<double>(release.againIn) / 1000.0;
}

std::unique_ptr<Texture> SdlPictures::wrapSurface(SDL_Surface* surface, const std::string& what) {
    SdlTexturePtr texture = SdlTexture::textureOf(mWindow.rendererRef(), surface, mWindow.software());
    if (texture == nullptr) {
        engine::logf("cannot make a texture of %s: %s", what.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return std::make_unique<SdlTexture>(std::move(texture), mWindow.rendererRef(), Sampling::Linear,
                                        mWindow.software() && SdlTexture::isOpaque(surface));
}

std::unique_ptr<Texture> SdlPictures::loadTexture(const std::string& path) {
    if (mWindow.renderer() == nullptr) {
        engine::logf("cannot load picture %s: no surface is open", path.c_str());
        return nullptr;
    }
    // A PNG says its size in its first bytes: the rest is decoded when the picture is first
    // drawn. Anything else, or a size no surface could hold, is decoded now.
    int width = 0;
    int height = 0;
    const PictureFile file = pictureFile(path, width, height);
    if (file == PictureFile::NotAFile) {
        engine::logf("cannot load picture %s: it is not a file that can be read", path.c_str());
        return nullptr;
    }
    if (file == PictureFile::Png && !withinPictureLimit(width, height)) {
        sayTooLarge(path, width, height);
        return nullptr;
    }
    if (file == PictureFile::Png) {
        auto decode = [path, fetches = std::weak_ptr<PictureFetches>(mFetches)]() -> SdlSurfacePtr {
            if (const auto started = fetches.lock()) {
                if (SdlSurfacePtr ready = started->take(path)) {
                    return ready;
                }
            }
            std::string error;
            SdlSurfacePtr picture = loadPicture(path, error);
            if (picture == nullptr) {
                engine::logf("cannot load picture %s: %s", path.c_str(), error.c_str());
            }
            return picture;
        };
        return std::make_unique<SdlTexture>(width, height, mWindow.rendererRef(), std::move(decode),
                                            mWindow.software());
    }
    std::string error;
    SdlSurfacePtr picture = loadPicture(path, error);
    if (picture == nullptr) {
        engine::logf("cannot load picture %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    // Only a PNG says its size before it is decoded: any other kind is held to the limit after.
    if (!withinPictureLimit(picture->w, picture->h)) {
        sayTooLarge(path, picture->w, picture->h);
        return nullptr;
    }
    return wrapSurface(picture.get(), "picture " + path);
}

void SdlPictures::prefetchPicture(const std::string& path) {
#if defined(__EMSCRIPTEN__)
    static_cast<void>(path);  // one thread: decoded when first drawn
#else
    // Only a PNG within the limit is decoded ahead: its header says so before any decoding.
    int width = 0;
    int height = 0;
    if (path.empty() || pictureFile(path, width, height) != PictureFile::Png || !withinPictureLimit(width, height)) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mFetches->mutex);
    if (mFetches->pending.count(path) != 0) {
        return;
    }
    try {
        mFetches->pending.emplace(path, std::async(std::launch::async, [path] {
                                      std::string ignored;  // said when the picture is drawn
                                      SdlSurfacePtr picture = loadPicture(path, ignored);
                                      // SDL keeps an error message per thread, freed only for threads of its own.
                                      SDL_TLSCleanup();
                                      return picture;
                                  }));
    } catch (const std::system_error&) {
        // No thread to be had: the picture is decoded when first drawn, as any other.
    }
#endif
}

SdlSurfacePtr SdlPictures::PictureFetches::take(const std::string& path) {
    std::future<SdlSurfacePtr> fetch;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        auto it = pending.find(path);
        if (it == pending.end()) {
            return nullptr;
        }
        fetch = std::move(it->second);
        pending.erase(it);
    }
    return fetch.valid() ? fetch.get() : nullptr;
}

std::unique_ptr<Texture> SdlPictures::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (mWindow.renderer() == nullptr || rgba == nullptr || width < 1 || height < 1 || width > kLargestSurfaceSide ||
        height > kLargestSurfaceSide) {
        return nullptr;
    }
    SdlTexturePtr texture(
        SDL_CreateTexture(mWindow.renderer(), SDL_PIXELFORMAT_RGBA32,
                          mWindow.software() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height),
        SdlTextureDeleter{mWindow.rendererRef()});
    if (texture == nullptr || SDL_UpdateTexture(texture.get(), nullptr, rgba, width * 4) != 0) {
        engine::logf("cannot make a %d x %d texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return std::make_unique<SdlTexture>(std::move(texture), mWindow.rendererRef(), Sampling::Linear);
}

std::unique_ptr<Texture> SdlPictures::renderText(const std::string& fontPath, float pixelSize, const std::string& utf8,
                                                 TextAlign align) {
    if (mWindow.renderer() == nullptr || utf8.empty()) {
        return nullptr;
    }
    SdlFont* font = mFonts.font(fontPath, pixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    SdlSurfacePtr text = renderTextSurface(*font, utf8, align);
    if (text == nullptr) {
        return nullptr;
    }
    return wrapSurface(text.get(), "text");
}

}  // namespace engine::backend
