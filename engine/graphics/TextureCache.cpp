#include "engine/graphics/TextureCache.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/graphics/Texture.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"

namespace engine {
namespace {

constexpr int kCheckerSquare = 8;

// Picture names come from data files (a level names its faces): only names inside the assets
// root are loaded; an absolute or escaping name gets the placeholder.
std::string resolve(const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); }

bool exists(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

Texture* makePlaceholder() {
    const int side = TextureCache::kPlaceholderPixels;
    backend::Platform* platform = currentPlatform();
    if (platform == nullptr) {
        return Texture::createWithoutPicture(side, side, true);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool magenta = ((x / kCheckerSquare) + (y / kCheckerSquare)) % 2 == 0;
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * side + x) * 4)];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    Texture* texture = Texture::create(platform->createTexture(side, side, pixels.data()), true);
    if (texture == nullptr) {
        texture = Texture::createWithoutPicture(side, side, true);
    }
    // Crisp squares: the checker must read as "missing", not as a blurred pink picture.
    texture->setAliasTexParameters();
    return texture;
}

}  // namespace

TextureCache* TextureCache::sInstance = nullptr;

TextureCache* TextureCache::getInstance() {
    // Outside an engine context never destroyed: sprites released during static destruction
    // still hold textures.
    if (sInstance == nullptr) {
        sInstance = new TextureCache();
    }
    return sInstance;
}

TextureCache::~TextureCache() { removeAllTextures(); }

void TextureCache::setContentScaleFactor(float factor) {
    if (factor > 0.0f) {
        mContentScaleFactor = factor;
    }
}

void TextureCache::notifyChange() const {
    if (mChangeListener) {
        mChangeListener();
    }
}

Texture* TextureCache::addImage(const char* file) {
    const std::string name = file != nullptr ? file : "";
    if (Texture* cached = textureForKey(name)) {
        return cached;
    }
    Texture* texture = load(name);
    texture->retain();
    mTextures[name] = texture;
    return texture;
}

Texture* TextureCache::load(const std::string& name) const {
    const std::string path = name.empty() ? std::string() : resolve(name);
    backend::Platform* platform = currentPlatform();
    if (platform == nullptr) {
        // Nothing can be decoded: the size is a stand-in either way, only the flag tells.
        return Texture::createWithoutPicture(kPlaceholderPixels, kPlaceholderPixels, !exists(path));
    }
    if (path.empty()) {
        engine::logf("cannot load picture '%s': not a file under the assets folder", name.c_str());
        return makePlaceholder();
    }
    if (Texture* texture = Texture::create(platform->loadTexture(path))) {
        return texture;
    }
    return makePlaceholder();  // the platform has said which file failed
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
    if (texture == nullptr) {
        return;
    }
    texture->retain();
    removeTextureForKey(name);
    mTextures[name] = texture;
}

Texture* TextureCache::textureForKey(const std::string& name) const {
    auto it = mTextures.find(name);
    return it != mTextures.end() ? it->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = mTextures.find(name);
    if (it != mTextures.end()) {
        Texture* texture = it->second;
        mTextures.erase(it);
        texture->release();
    }
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture*> textures;
    textures.swap(mTextures);
    for (auto& [name, texture] : textures) {
        texture->release();
    }
}

}  // namespace engine
