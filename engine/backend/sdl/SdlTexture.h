#pragma once
// A picture held by the SDL renderer. The engine's texture cache shares one of these between all
// sprites that show the file, so its sampling is a property of the picture, not of a draw.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlHandles.h"

namespace engine::backend {

class SdlTexture final : public Texture {
public:
    // Takes the texture made with `renderer`; sampling starts as given.
    SdlTexture(SdlTexturePtr texture, const SdlRendererRef& renderer, Sampling sampling);

    int pixelWidth() const override { return mWidth; }
    int pixelHeight() const override { return mHeight; }
    void setSampling(Sampling sampling) override;
    Sampling sampling() const override { return mSampling; }

    // The SDL texture, or null when it does not belong to `renderer` (made by another surface,
    // or its renderer is gone and took the texture with it).
    SDL_Texture* handleFor(const SDL_Renderer* renderer) const;

private:
    SdlTexturePtr mTexture;
    std::weak_ptr<SDL_Renderer> mRenderer;
    int mWidth = 0;
    int mHeight = 0;
    Sampling mSampling = Sampling::Linear;
};

}  // namespace engine::backend
