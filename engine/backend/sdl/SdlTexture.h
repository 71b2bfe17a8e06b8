#pragma once
// A picture held by the SDL renderer. The engine's texture cache shares one of these between all
// sprites that show the file, so its sampling is a property of the picture, not of a draw.
//
// On SDL's software renderer a picture drawn at another size is rescaled, through temporary
// surfaces, on every draw. So there the texture keeps a few copies of itself already scaled to
// the sizes it is drawn at, made by the very stretch SDL would run: drawing one is a plain blend,
// and the pixels are the same. (Accelerated renderers scale for free and keep none.)
//
// A picture from a file is decoded only when it is first drawn: a dialog never opened costs
// neither the time nor the memory. On the software renderer a picture first drawn at another
// size than its own keeps only that copy, made straight from the decoded file, and not its own
// pixels, which for a background are more than twice the screen's; they are decoded once more
// only if it is drawn otherwise later.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlHandles.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::backend {

class SdlTexture final : public Texture {
public:
    // Takes the texture made with `renderer`; sampling starts as given. A texture that can keep
    // scaled copies must have been made with streaming access, so that its pixels can be read.
    // opaque says that every pixel has full alpha.
    SdlTexture(SdlTexturePtr texture, const SdlRendererRef& renderer, Sampling sampling, bool opaque = false);
    // The pixels of a picture from a file, decoded again each time they are wanted: a 32-bit
    // surface with alpha, or null when the file no longer reads (the decoder says why).
    using Decoder = std::function<SdlSurfacePtr()>;
    // A picture of width x height pixels, decoded by `decode` when first wanted. software says
    // that the renderer is SDL's own, where the texture is made streaming and copies are kept.
    SdlTexture(int width, int height, const SdlRendererRef& renderer, Decoder decode, bool software);

    // The texture `renderer` draws a surface with: streaming on the software renderer, so that
    // its pixels can be read for scaled copies. Null when SDL cannot make it.
    static SdlTexturePtr textureOf(const SdlRendererRef& renderer, SDL_Surface* surface, bool software);

    int pixelWidth() const override { return mWidth; }
    int pixelHeight() const override { return mHeight; }
    void setSampling(Sampling sampling) override;
    Sampling sampling() const override { return mSampling; }
    // Decodes the picture now (true also for one that failed and shows its checker).
    bool prepare() const override { return decode() || mTriedChecker; }

    // Every pixel has full alpha: blending it at full alpha is a plain copy, with the same pixels.
    bool isOpaque() const { return mOpaque; }
    // True when a surface's pixels all have full alpha (or it has no alpha).
    static bool isOpaque(SDL_Surface* surface);

    // The SDL texture, or null when it does not belong to `renderer` (made by another surface,
    // or its renderer is gone and took the texture with it) or its file no longer decodes.
    SDL_Texture* handleFor(const SDL_Renderer* renderer) const;
    // Made by `renderer`, whether or not its pixels are decoded yet.
    bool belongsTo(const SDL_Renderer* renderer) const;
    // Whether the picture's own pixels are held now (a picture from a file until first drawn,
    // or drawn only through a copy, holds none).
    bool holdsPixels() const { return mTexture != nullptr; }

    // How a copy is scaled: as the renderer's linear scaling of a copy would, or as its
    // triangles sample a texture spread over a whole rectangle (nearest texel at each pixel
    // centre, the last texel on the far edges).
    enum class Scaling { LinearCopy, TriangleNearest };

    // The part `from` of this picture scaled to width x height pixels, made when it is drawn at
    // that size in a second frame (a still screen, drawn once, keeps no copy) and kept then (the
    // least recently used of kScaledCopies goes first). Null when there is no copy yet, or none
    // can be made: the picture is not streamable, samples nearest (for LinearCopy), or the size
    // is out of range; the caller then draws the picture itself. frame counts the frames drawn.
    SDL_Texture* scaledCopy(const SDL_Renderer* renderer, const SDL_Rect& from, int width, int height,
                            std::uint64_t frame, Scaling scaling = Scaling::LinearCopy) const;
    static constexpr std::size_t kScaledCopies = 16;

    // The picture's own pixels, to read while drawing it by hand; false when it cannot be read
    // (not streamable). Unlock after use.
    bool lockPixels(const void*& pixels, int& pitch) const;
    void unlockPixels() const;
    Uint32 pixelFormat() const {
        decode();
        return mFormat;
    }
    std::size_t scaledCopyCount() const { return mCopies.size(); }

private:
    struct ScaledCopy {
        SDL_Rect from{};
        int width = 0;
        int height = 0;
        Scaling scaling = Scaling::LinearCopy;
        std::uint64_t lastUse = 0;
        std::uint64_t firstFrame = 0;  // the frame it was first wanted in; no texture until a later one
        SdlTexturePtr texture;
    };
    SdlTexturePtr makeScaledCopy(SDL_Renderer* renderer, const SDL_Rect& from, int width, int height,
                                 Scaling scaling) const;
    static SdlTexturePtr scaleSurface(SDL_Renderer* renderer, const SdlRendererRef& owner, SDL_Surface* source,
                                      const SDL_Rect& from, int width, int height, Scaling scaling);
    // Makes the texture of a picture from a file if it is not held; false when it cannot be.
    bool decode() const;
    static SdlSurfacePtr checker(int width, int height);
    void applySampling() const;

    // Drawing, which is const, decodes a picture from a file.
    mutable SdlTexturePtr mTexture;
    std::weak_ptr<SDL_Renderer> mRenderer;
    int mWidth = 0;
    int mHeight = 0;
    mutable Uint32 mFormat = 0;
    mutable bool mOpaque = false;
    mutable Sampling mSampling = Sampling::Linear;
    Decoder mDecode;
    bool mSoftware = false;
    mutable bool mUnreadable = false;      // its file did not decode: never tried again
    mutable bool mTriedChecker = false;    // and the checker shown instead was made, or could not be
    mutable bool mCopiedFromFile = false;  // one copy was made straight from the file already
    // The cache of scaled copies: drawing, which is const, fills it.
    mutable bool mStreaming = false;
    mutable std::vector<ScaledCopy> mCopies;
    mutable std::uint64_t mUses = 0;
};

}  // namespace engine::backend
