#pragma once
// A picture the engine draws with: a platform texture plus what the engine needs to place it,
// its pixel size and its size in points at the content scale factor (TextureCache's). Sampling
// (nearest or linear) belongs to the texture, so every sprite made from it shares one setting.
//
// A texture without a platform picture (no platform registered, as in pure logic tests) still
// has a pixel size, so layout code can be tested without a window.

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {
namespace backend {
class Texture;
}

class Texture : public Ref {
public:
    // Takes over a platform texture; null when there is none to take.
    static Texture* create(std::unique_ptr<backend::Texture> texture, bool placeholder = false);
    // RGBA bytes, row by row from the top; through the current platform, or a picture-less
    // texture of that size when there is no platform.
    static Texture* createWithPixels(int width, int height, const std::uint8_t* rgba);
    // A picture-less texture of the given pixel size.
    static Texture* createWithoutPicture(int width, int height, bool placeholder);
    ~Texture() override;

    int getPixelsWide() const { return mPixelsWide; }
    int getPixelsHigh() const { return mPixelsHigh; }
    // Pixels divided by the content scale factor the texture cache was handed.
    Size getContentSize() const;
    Size getContentSizeInPixels() const { return {static_cast<float>(mPixelsWide), static_cast<float>(mPixelsHigh)}; }

    // Nearest-neighbour sampling: crisp pixels for pictures shown at their own size.
    void setAliasTexParameters();
    // Linear sampling: smooth scaling.
    void setAntiAliasTexParameters();
    bool isAntiAliased() const { return mAntiAliased; }

    // True when the file could not be loaded and this stands in for it.
    bool isPlaceholder() const { return mPlaceholder; }
    // Null for a picture-less texture.
    backend::Texture* backendTexture() const { return mTexture.get(); }

private:
    Texture(std::unique_ptr<backend::Texture> texture, int width, int height, bool placeholder);
    void applySampling();

    std::unique_ptr<backend::Texture> mTexture;
    int mPixelsWide;
    int mPixelsHigh;
    bool mPlaceholder;
    bool mAntiAliased = true;
};

}  // namespace engine
