#include "engine/backend/sdl/SdlTexture.h"

namespace engine::backend {

SdlTexture::SdlTexture(SdlTexturePtr texture, const SdlRendererRef& renderer, Sampling sampling)
    : mTexture(std::move(texture)), mRenderer(renderer) {
    SDL_QueryTexture(mTexture.get(), nullptr, nullptr, &mWidth, &mHeight);
    setSampling(sampling);
}

void SdlTexture::setSampling(Sampling sampling) {
    mSampling = sampling;
    if (handleFor(mRenderer.lock().get()) != nullptr) {
        SDL_SetTextureScaleMode(mTexture.get(),
                                sampling == Sampling::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
}

SDL_Texture* SdlTexture::handleFor(const SDL_Renderer* renderer) const {
    const SdlRendererRef owner = mRenderer.lock();
    if (renderer == nullptr || owner.get() != renderer) {
        return nullptr;
    }
    return mTexture.get();
}

}  // namespace engine::backend
