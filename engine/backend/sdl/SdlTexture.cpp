#include "engine/backend/sdl/SdlTexture.h"

#include <algorithm>
#include <set>
#include <utility>

namespace engine::backend {
namespace {
// SDL's own limit for a scaled blit.
constexpr int kLargestScaledSide = 65535;

// The pictures from files alive now, made and dropped on the main thread only; and whether any
// came or went since the last idle release. Never destroyed: a cache torn down at exit may drop
// its pictures after every static is gone.
std::set<SdlTexture*>& picturesFromFiles() {
    static auto* const pictures = new std::set<SdlTexture*>();
    return *pictures;
}
bool gPicturesChanged = false;
std::uint64_t gFrame = 0;  // frames begun
}  // namespace

SdlTexture::SdlTexture(SdlTexturePtr texture, const SdlRendererRef& renderer, Sampling sampling, bool opaque)
    : mTexture(std::move(texture)), mRenderer(renderer), mOpaque(opaque) {
    int access = SDL_TEXTUREACCESS_STATIC;
    SDL_QueryTexture(mTexture.get(), &mFormat, &access, &mWidth, &mHeight);
    mStreaming = access == SDL_TEXTUREACCESS_STREAMING;
    setSampling(sampling);
}

SdlTexture::SdlTexture(int width, int height, const SdlRendererRef& renderer, Decoder decode, bool software)
    : mRenderer(renderer),
      mWidth(width),
      mHeight(height),
      mDecode(std::move(decode)),
      mSoftware(software),
      mStreaming(software) {
    picturesFromFiles().insert(this);
    gPicturesChanged = true;
}

SdlTexture::~SdlTexture() {
    if (picturesFromFiles().erase(this) != 0) {
        gPicturesChanged = true;
    }
}

void SdlTexture::frameBegun() { ++gFrame; }

SdlTexture::IdleRelease SdlTexture::releaseIdlePixels(std::uint64_t now) {
    IdleRelease result{std::exchange(gPicturesChanged, false), kNever};
    for (SdlTexture* picture : picturesFromFiles()) {
        if (!picture->mSoftware || !picture->mDecode || picture->mUnreadable) {
            continue;
        }
        // Out of the picture for a while (the main menu's background during a level):
        // everything goes, copies too; the next draw makes its copy straight from the file again.
        const bool holdsAny = picture->mTexture != nullptr || !picture->mCopies.empty();
        if (holdsAny && picture->mLastDrawnFrame != gFrame) {
            const std::uint64_t due = picture->mLastDrawn + kUnseenMilliseconds;
            if (now >= due) {
                picture->mTexture.reset();
                picture->mCopies.clear();
                picture->mCopiedFromFile = false;
                result.changed = true;
                continue;
            }
            result.againIn = std::min(result.againIn, due - now);
        }
        if (picture->mTexture == nullptr || picture->mDrawnWhole) {
            continue;
        }
        const bool drawnThroughCopies = std::any_of(picture->mCopies.begin(), picture->mCopies.end(),
                                                    [](const ScaledCopy& copy) { return copy.texture != nullptr; });
        if (!drawnThroughCopies) {
            continue;  // drawn at its own size: its pixels are what is drawn
        }
        if (std::exchange(picture->mPixelsWanted, false)) {
            result.againIn = std::min(result.againIn, kPixelsAgainMilliseconds);
            continue;
        }
        picture->mTexture.reset();
        result.changed = true;
    }
    return result;
}

SdlTexturePtr SdlTexture::textureOf(const SdlRendererRef& renderer, SDL_Surface* surface, bool software) {
    if (renderer == nullptr || surface == nullptr) {
        return nullptr;
    }
    if (!software) {
        return SdlTexturePtr(SDL_CreateTextureFromSurface(renderer.get(), surface), SdlTextureDeleter{renderer});
    }
    // Streaming, so that its pixels can be read for scaled copies; in a 32-bit format with
    // alpha, as SDL would pick for a picture with transparency.
    SdlSurfacePtr converted;
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        if (converted == nullptr) {
            return nullptr;
        }
        surface = converted.get();
    }
    SdlTexturePtr texture(
        SDL_CreateTexture(renderer.get(), surface->format->format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h),
        SdlTextureDeleter{renderer});
    if (texture == nullptr) {
        return nullptr;
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_LockSurface(surface);
    }
    const int updated = SDL_UpdateTexture(texture.get(), nullptr, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return updated == 0 ? std::move(texture) : nullptr;
}

bool SdlTexture::decode() const {
    mPixelsWanted = true;
    if (mTexture != nullptr) {
        return true;
    }
    const SdlRendererRef owner = mRenderer.lock();
    if (!mDecode || owner == nullptr || mTriedChecker) {
        return false;
    }
    SdlSurfacePtr picture = mUnreadable ? nullptr : mDecode();
    if (picture != nullptr && (picture->w != mWidth || picture->h != mHeight)) {
        picture.reset();  // the file changed under us: what was laid out no longer fits
    }
    if (picture == nullptr) {
        // Shown as a picture that cannot be loaded at all is: a magenta checker, crisp.
        mUnreadable = true;
        mTriedChecker = true;
        picture = checker(mWidth, mHeight);
        mSampling = Sampling::Nearest;
    }
    mTexture = picture != nullptr ? textureOf(owner, picture.get(), mSoftware) : nullptr;
    if (mTexture == nullptr) {
        mUnreadable = true;
        mTriedChecker = true;
        return false;
    }
    mOpaque = mSoftware && isOpaque(picture.get());
    int access = SDL_TEXTUREACCESS_STATIC;
    SDL_QueryTexture(mTexture.get(), &mFormat, &access, nullptr, nullptr);
    mStreaming = access == SDL_TEXTUREACCESS_STREAMING;
    SDL_SetTextureBlendMode(mTexture.get(), SDL_BLENDMODE_BLEND);
    applySampling();
    return true;
}

SdlSurfacePtr SdlTexture::checker(int width, int height) {
    // A header may claim any size: past this, nothing is drawn rather than gigabytes filled.
    constexpr std::int64_t kLargestChecker = 4096 * 4096;
    constexpr int kSquare = 8;
    if (static_cast<std::int64_t>(width) * height > kLargestChecker) {
        return nullptr;
    }
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (surface == nullptr) {
        return nullptr;
    }
    const Uint32 magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    const Uint32 black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = ((x / kSquare) + (y / kSquare)) % 2 == 0 ? magenta : black;
        }
    }
    return surface;
}

void SdlTexture::setSampling(Sampling sampling) {
    mSampling = sampling;
    applySampling();
}

void SdlTexture::applySampling() const {
    if (mTexture != nullptr && belongsTo(mRenderer.lock().get())) {
        SDL_SetTextureScaleMode(mTexture.get(),
                                mSampling == Sampling::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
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

bool SdlTexture::belongsTo(const SDL_Renderer* renderer) const {
    const SdlRendererRef owner = mRenderer.lock();
    return renderer != nullptr && owner.get() == renderer;
}

SDL_Texture* SdlTexture::handleFor(const SDL_Renderer* renderer) const {
    if (!belongsTo(renderer) || !decode()) {
        return nullptr;
    }
    mLastDrawn = SDL_GetTicks64();
    mLastDrawnFrame = gFrame;
    return mTexture.get();
}

bool SdlTexture::lockPixels(const void*& pixels, int& pitch) const {
    void* locked = nullptr;
    if (!decode() || !mStreaming || SDL_LockTexture(mTexture.get(), nullptr, &locked, &pitch) != 0) {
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
    mLastDrawn = SDL_GetTicks64();
    mLastDrawnFrame = gFrame;
    for (ScaledCopy& copy : mCopies) {
        if (copy.width != width || copy.height != height || copy.scaling != scaling ||
            !SDL_RectEquals(&copy.from, &from)) {
            continue;
        }
        copy.lastUse = mUses;
        if (copy.texture == nullptr && frame != copy.firstFrame && decode()) {
            copy.texture = makeScaledCopy(owner.get(), from, width, height, scaling);
        }
        return copy.texture.get();
    }
    if (mCopies.size() >= kScaledCopies) {
        mCopies.erase(std::min_element(mCopies.begin(), mCopies.end(),
                                       [](const ScaledCopy& a, const ScaledCopy& b) { return a.lastUse < b.lastUse; }));
    }
    // A picture from a file not decoded yet: its first copy is made straight from the file, and
    // its own pixels are not kept. Any later size decodes them for good, so that a zoom, with
    // a new size every frame, decodes the file no more than twice.
    if (mTexture == nullptr && mDecode && !mUnreadable && !mCopiedFromFile) {
        mCopiedFromFile = true;
        SdlSurfacePtr picture = mDecode();
        if (picture == nullptr || picture->w != mWidth || picture->h != mHeight) {
            mUnreadable = true;
            return nullptr;
        }
        if (picture->format->BytesPerPixel != 4 || picture->format->Amask == 0) {
            picture.reset(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        }
        if (picture == nullptr || SDL_MUSTLOCK(picture.get())) {
            return nullptr;  // drawn from its decoded pixels instead
        }
        mOpaque = isOpaque(picture.get());
        mFormat = picture->format->format;
        mCopies.push_back(ScaledCopy{from, width, height, scaling, mUses, frame,
                                     scaleSurface(owner.get(), owner, picture.get(), from, width, height, scaling)});
        return mCopies.back().texture.get();
    }
    // First wanted: only noted. A picture drawn once (a still screen) is drawn the ordinary way.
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
    SdlTexturePtr copy = source != nullptr
                             ? scaleSurface(renderer, mRenderer.lock(), source.get(), from, width, height, scaling)
                             : nullptr;
    SDL_UnlockTexture(mTexture.get());
    return copy;
}

SdlTexturePtr SdlTexture::scaleSurface(SDL_Renderer* renderer, const SdlRendererRef& owner, SDL_Surface* source,
                                       const SDL_Rect& from, int width, int height, Scaling scaling) {
    // Scaled straight into the copy's own pixels: a background's copy is as large as the screen.
    const Uint32 format = source->format->format;
    SdlTexturePtr texture(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height),
                          SdlTextureDeleter{owner});
    void* pixels = nullptr;
    int pitch = 0;
    if (texture == nullptr || SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) {
        return nullptr;
    }
    SdlSurfacePtr scaled(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, format));
    bool made = scaled != nullptr;
    if (made && scaling == Scaling::LinearCopy) {
        // The stretch SDL runs itself for a linear, blended copy of a part into a size of its own.
        SDL_Rect part = from;
        made = SDL_SoftStretchLinear(source, &part, scaled.get(), nullptr) == 0;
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
    SDL_UnlockTexture(texture.get());
    return made ? std::move(texture) : nullptr;
}

}  // namespace engine::backend
