#pragma once
// Loads pictures once and hands out the same Texture for the same file name for as long as the
// cache holds it. A file that cannot be loaded gives a visible placeholder (a magenta and black
// checker), cached under that name too, so a missing picture shows on screen and never crashes.

#include <functional>
#include <map>
#include <string>

namespace engine {

class Texture;

class TextureCache {
public:
    // Pixel size of a placeholder, and of every texture made while no platform is registered
    // (pure logic tests): 64 x 64.
    static constexpr int kPlaceholderPixels = 64;

    static TextureCache* getInstance();

    // file: relative to the assets root (through FileUtils). An absolute path to an existing
    // file is taken as it is, so tests can draw pictures they generate. Never null. The
    // platform prints one line naming a file it cannot load; a path refused by FileUtils gets
    // one line from here.
    Texture* addImage(const char* file);
    // Puts a texture made in memory under a name, replacing what was there; addImage(name)
    // then returns it.
    void addTexture(const std::string& name, Texture* texture);
    // Null when nothing is cached under that name.
    Texture* textureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    std::size_t size() const { return mTextures.size(); }
    // Calls visit(name, texture) for every cached texture, in name order.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (const auto& [name, texture] : mTextures) {
            visit(name, texture);
        }
    }

    // Pixels per point of the pictures: a texture's size in points and the frames of a sheet
    // are its pixels divided by this. The director hands it in (the scene sits above the
    // pictures); 1 until then. Not positive: ignored.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return mContentScaleFactor; }
    // Told when a texture's look changes (its sampling), so that whoever draws draws again.
    void setChangeListener(std::function<void()> listener) { mChangeListener = std::move(listener); }
    void notifyChange() const;

private:
    // Built by the first call or by the engine context, dropped only by the context.
    friend class EngineContext;
    static TextureCache* sInstance;
    TextureCache() = default;
    ~TextureCache();
    Texture* load(const std::string& name) const;

    std::map<std::string, Texture*> mTextures;  // one reference held on each
    float mContentScaleFactor = 1.0f;
    std::function<void()> mChangeListener;
};

}  // namespace engine
