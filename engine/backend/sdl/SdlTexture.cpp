#include "engine/backend/sdl/SdlTexture.h"

#include <algorithm>

namespace engine::backend {
namespace {
// SDL's own limit for a scaled blit.
constexpr int kLargestScaledSide = 65535;
}  // namespace

SdlTexture::SdlTexture(SdlTexturePtr texture, const SdlRendererRef& renderer, Sampling sampling, bool opaque)
    : mTexture(std::move(texture)), mRenderer(renderer), mOpaque(opaque) {
    int access = SDL_TEXTUREACCESS_STATIC;
    SDL_QueryTexture(mTexture.get(), &mFormat, &access, &mWidth, &mHeight);
    mStreaming = access == SDL_TEXTUREACCESS_STREAMING;
    setSampling(sampling);
}

void SdlTexture::setSampling(Sampling sampling) {
    mSampling = sampling;
    if (handleFor(mRenderer.lock().get()) != nullptr) {
        SDL_SetTextureScaleMode(mTexture.get(),
                                sampling == Sampling::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
}

bool SdlTexture::isOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (format->Amask == 0) {
        return format->palette == nullptr;
    }
    if (format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) {
        return false;
    }
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & format->Amask) != format->Amask) {
                return false;
            }
        }
    }
    return true;
}

SDL_Texture* SdlTexture::handleFor(const SDL_Renderer* renderer) const {
    const SdlRendererRef owner = mRenderer.lock();
    if (renderer == nullptr || owner.get() != renderer) {
        return nullptr;
    }
    return mTexture.get();
}

bool SdlTexture::lockPixels(const void*& pixels, int& pitch) const {
    void* locked = nullptr;
    if (!mStreaming || SDL_LockTexture(mTexture.get(), nullptr, &locked, &pitch) != 0) {
        return false;
    }
    pixels = locked;
    return true;
}

void SdlTexture::unlockPixels() const { SDL_UnlockTexture(mTexture.get()); }

SDL_Texture* SdlTexture::scaledCopy(const SDL_Renderer* renderer, const SDL_Rect& from, int width, int height,
                                    std::uint64_t frame, Scaling scaling) const {
    if (!mStreaming || (scaling == Scaling::LinearCopy && mSampling != Sampling::Linear) || width < 1 || height < 1 ||
        width > kLargestScaledSide || height > kLargestScaledSide || from.w < 1 || from.h < 1 || from.x < 0 ||
        from.y < 0 || from.x + from.w > mWidth || from.y + from.h > mHeight) {
        return nullptr;
    }
    const SdlRendererRef owner = mRenderer.lock();
    if (renderer == nullptr || owner.get() != renderer) {
        return nullptr;
    }
    ++mUses;
    for (ScaledCopy& copy : mCopies) {
        if (copy.width != width || copy.height != height || copy.scaling != scaling ||
            !SDL_RectEquals(&copy.from, &from)) {
            continue;
        }
        copy.lastUse = mUses;
        if (copy.texture == nullptr && frame != copy.firstFrame) {
            copy.texture = makeScaledCopy(owner.get(), from, width, height, scaling);
        }
        return copy.texture.get();
    }
    // First wanted: only noted. A picture drawn once (a still screen) is drawn the ordinary way.
    if (mCopies.size() >= kScaledCopies) {
        mCopies.erase(std::min_element(mCopies.begin(), mCopies.end(),
                                       [](const ScaledCopy& a, const ScaledCopy& b) { return a.lastUse < b.lastUse; }));
    }
    mCopies.push_back(ScaledCopy{from, width, height, scaling, mUses, frame, nullptr});
    return nullptr;
}

SdlTexturePtr SdlTexture::makeScaledCopy(SDL_Renderer* renderer, const SDL_Rect& from, int width, int height,
                                         Scaling scaling) const {
    void* pixels = nullptr;
    int pitch = 0;
    // On the software renderer a streaming texture's lock hands out its own pixels, unchanged.
    if (SDL_LockTexture(mTexture.get(), nullptr, &pixels, &pitch) != 0) {
        mStreaming = false;  // not readable after all: never ask again
        return nullptr;
    }
    SdlSurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(pixels, mWidth, mHeight, 32, pitch, mFormat));
    SdlSurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, mFormat));
    bool made = source != nullptr && scaled != nullptr;
    if (made && scaling == Scaling::LinearCopy) {
        // The stretch SDL runs itself for a linear, blended copy of a part into a size of its own.
        SDL_Rect part = from;
        made = SDL_SoftStretchLinear(source.get(), &part, scaled.get(), nullptr) == 0;
    } else if (made) {
        // A rectangle of two triangles with the part's corners at its corners: the pixel at
        // column i of w takes the texel at (i + 1/2) / w of the way from the first texel to the
        // last, rounded down, as the triangles' own interpolation gives it.
        for (int y = 0; y < height; ++y) {
            const auto texelY = static_cast<int>(static_cast<std::int64_t>(from.h - 1) * (2 * y + 1) / (2 * height));
            const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) +
                                                             (from.y + texelY) * source->pitch) +
                             from.x;
            auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(scaled->pixels) + y * scaled->pitch);
            for (int x = 0; x < width; ++x) {
                out[x] = in[static_cast<std::int64_t>(from.w - 1) * (2 * x + 1) / (2 * width)];
            }
        }
    }
    SDL_UnlockTexture(mTexture.get());
    if (!made) {
        return nullptr;
    }
    SdlTexturePtr texture(SDL_CreateTexture(renderer, mFormat, SDL_TEXTUREACCESS_STATIC, width, height),
                          SdlTextureDeleter{mRenderer});
    if (texture == nullptr || SDL_UpdateTexture(texture.get(), nullptr, scaled->pixels, scaled->pitch) != 0) {
        return nullptr;
    }
    return texture;
}

}  // namespace engine::backend
