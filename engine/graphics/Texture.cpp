/*
 * Builds textures from platform pictures, raw pixels or a bare size, and pushes the sampling
 * choice down to the platform picture. The factories return autoreleased objects, so a caller that
 * keeps one must retain it. Construction and each sampling change end in applySampling, which
 * tells TextureCache's listener that drawing may be out of date.
 */
#include "engine/graphics/Texture.h"

#include "engine/backend/Backend.h"
#include "engine/graphics/TextureCache.h"
#include "engine/services/Platform.h"

namespace engine {

Texture* Texture::create(std::unique_ptr<backend::Texture> texture, bool placeholder) {
    if (texture == nullptr) {
        return nullptr;
    }
    // Read before the move below empties the pointer.
    const int width = texture->pixelWidth();
    const int height = texture->pixelHeight();
    auto* result = new Texture(std::move(texture), width, height, placeholder);
    result->autorelease();
    return result;
}

Texture* Texture::createWithPixels(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        return nullptr;
    }
    if (backend::Platform* platform = currentPlatform()) {
        return create(platform->createTexture(width, height, rgba));
    }
    return createWithoutPicture(width, height, false);
}

Texture* Texture::createWithoutPicture(int width, int height, bool placeholder) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    auto* result = new Texture(nullptr, width, height, placeholder);
    result->autorelease();
    return result;
}

Texture::Texture(std::unique_ptr<backend::Texture> texture, int width, int height, bool placeholder)
    : mTexture(std::move(texture)), mPixelsWide(width), mPixelsHigh(height), mPlaceholder(placeholder) {
    applySampling();
}

// Defined here because unique_ptr needs the complete backend::Texture to delete it, and the header
// only declares that type.
Texture::~Texture() = default;

Size Texture::getContentSize() const {
    // Looked up on each call, so the size follows a changed factor: 128 pixels are 128 points at 1
    // and 64 at 2.
    const float factor = TextureCache::getInstance()->getContentScaleFactor();
    return {static_cast<float>(mPixelsWide) / factor, static_cast<float>(mPixelsHigh) / factor};
}

void Texture::setAliasTexParameters() {
    mAntiAliased = false;
    applySampling();
}

void Texture::setAntiAliasTexParameters() {
    mAntiAliased = true;
    applySampling();
}

void Texture::applySampling() {
    if (mTexture != nullptr) {
        mTexture->setSampling(mAntiAliased ? backend::Sampling::Linear : backend::Sampling::Nearest);
    }
    // Sent for picture-less textures too, and even when the mode is unchanged.
    TextureCache::getInstance()->notifyChange();
}

}  // namespace engine
