#pragma once
// Every texture the platform hands out: pictures from files, decoded when first drawn or ahead
// on a thread of their own, textures of raw pixels, and text drawn with FreeType (SdlText.h).

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/backend/sdl/SdlHandles.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/backend/sdl/SdlWindow.h"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine::backend {

class SdlPictures {
public:
    // Textures are made for the window's renderer, once it is open.
    explicit SdlPictures(const SdlWindow& window) : mWindow(window) {}
    SdlPictures(const SdlPictures&) = delete;
    SdlPictures& operator=(const SdlPictures&) = delete;

    std::unique_ptr<Texture> loadTexture(const std::string& path);
    // Starts decoding a PNG on a thread of its own (even before the window opens).
    void prefetchPicture(const std::string& path);
    std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t* rgba);
    std::unique_ptr<Texture> renderText(const std::string& fontPath, float pixelSize, const std::string& utf8,
                                        TextAlign align);

    // The game is idle: pixels nobody reads are given up, and the memory freed since the last
    // time given back to the system. The seconds after which more would be given up; negative
    // when nothing waits.
    double whenIdle();

private:
    std::unique_ptr<Texture> wrapSurface(SDL_Surface* surface, const std::string& what);

    const SdlWindow& mWindow;
    SdlFontCache mFonts;
    // Pictures being decoded on other threads; textures still to be decoded hold it weakly.
    struct PictureFetches {
        std::mutex mutex;
        std::map<std::string, std::future<SdlSurfacePtr>> pending;
        // The decoded picture, waiting for its thread if need be; null if none was asked for.
        SdlSurfacePtr take(const std::string& path);
    };
    std::shared_ptr<PictureFetches> mFetches = std::make_shared<PictureFetches>();
};

}  // namespace engine::backend
