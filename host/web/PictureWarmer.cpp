#include "PictureWarmer.h"

#include <string>

#include "engine/backend/Backend.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/services/Platform.h"

namespace web {

void PictureWarmer::follow(bool drewFrame) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (cache->size() != mSeenSize) {
        mSeenSize = cache->size();
        mPending = true;
    }
    engine::backend::Platform* platform = engine::currentPlatform();
    if (drewFrame || !mPending || platform == nullptr) {
        return;
    }
    const double start = platform->monotonicSeconds();
    bool spent = false;
    mPending = false;
    // A texture freed and another made at its address is simply taken for done: it is then
    // decoded when first drawn, as without this.
    cache->forEach([&](const std::string&, engine::Texture* texture) {
        if (mPending || mDone.count(texture) != 0) {
            return;
        }
        if (spent && (platform->monotonicSeconds() - start) * 1000.0 >= kBudgetMs) {
            mPending = true;  // the rest in the next still frame
            return;
        }
        mDone.insert(texture);
        if (const engine::backend::Texture* pixels = texture->backendTexture()) {
            pixels->prepare();
        }
        spent = true;
    });
}

}  // namespace web
