// The texture cache: one texture per name, a visible placeholder for what cannot be loaded,
// and sampling that belongs to the texture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/services/FileUtils.h"
#include "support/engine/FakePlatform.h"

using engine::Director;
using engine::Size;
using engine::Sprite;
using engine::Texture;
using engine::TextureCache;
using engine::backend::Sampling;

namespace {

// Only for textures that have a platform picture: without a platform backendTexture() is null, and
// this dereferences it.
Sampling samplingOf(const Texture* texture) { return texture->backendTexture()->sampling(); }

// The pictures exist only as entries in the fake platform, one with a size and one that fails to
// load. Both are registered before any test asks the cache for them.
class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setAssetsRoot("/assets");
        platform.setTextureSize("card.png", 128, 64);
        platform.markMissing("gone.png");
    }
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
};

}  // namespace

TEST_F(TextureCacheTest, SameNameGivesSameTextureLoadedOnce) {
    Texture* first = TextureCache::getInstance()->addImage("card.png");
    Texture* second = TextureCache::getInstance()->addImage("card.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The name is resolved against the assets root before it reaches the platform, and two
    // requests leave a single load.
    EXPECT_EQ(platform.texturesLoaded(), std::vector<std::string>{"/assets/card.png"});
    EXPECT_EQ(first->getPixelsWide(), 128);
    EXPECT_EQ(first->getPixelsHigh(), 64);
    EXPECT_FALSE(first->isPlaceholder());
}

TEST_F(TextureCacheTest, MissingFileGivesCachedPlaceholderNeverNull) {
    Texture* missing = TextureCache::getInstance()->addImage("gone.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
    ASSERT_NE(missing->backendTexture(), nullptr) << "a placeholder must be visible, not an empty texture";
    EXPECT_EQ(missing->getPixelsWide(), TextureCache::kPlaceholderPixels);
    EXPECT_EQ(missing->getPixelsHigh(), TextureCache::kPlaceholderPixels);
    // The placeholder is a texture created through the platform, counted apart from the attempts
    // to load a file.
    EXPECT_EQ(platform.texturesCreated(), 1);
    EXPECT_EQ(TextureCache::getInstance()->addImage("gone.png"), missing);
    // The failed attempt is itself recorded, so a size of 1 after two requests shows that the
    // second was answered from the cache.
    EXPECT_EQ(platform.texturesLoaded().size(), 1u) << "a missing file is tried (and reported) once";
}

TEST_F(TextureCacheTest, RefusedPathsNeverReachThePlatform) {
    // A path that climbs out of the root, an empty name and an absolute path all end in a
    // placeholder, and so does the caller's need for a non-null result. Unlike "gone.png", they
    // are turned down before the platform is asked, so no load is recorded.
    for (const char* name : {"../etc/passwd.png", "", "/no/such/file.png"}) {
        Texture* texture = TextureCache::getInstance()->addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_TRUE(texture->isPlaceholder()) << name;
    }
    EXPECT_NE(TextureCache::getInstance()->addImage(nullptr), nullptr);
    EXPECT_TRUE(platform.texturesLoaded().empty());
}

TEST_F(TextureCacheTest, AnExistingPictureOutsideTheAssetsRootIsRefused) {
    // A level file names its pictures: it must not reach files elsewhere on the disk.
    const auto file = std::filesystem::temp_directory_path() / "texture-test-picture.png";
    // The file is really created, so the refusal must come from where it lies and not from its
    // absence.
    std::ofstream(file) << "x";
    Texture* texture = TextureCache::getInstance()->addImage(file.c_str());
    EXPECT_TRUE(texture->isPlaceholder());
    EXPECT_TRUE(platform.texturesLoaded().empty());
    std::filesystem::remove(file);
}

TEST_F(TextureCacheTest, APictureLinkedFromInsideTheAssetsRootToElsewhereIsRefused) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(std::getenv("XDG_DATA_HOME")) / "linked-assets";
    fs::create_directories(root);
    const fs::path outside = fs::path(std::getenv("XDG_DATA_HOME")) / "system-file.png";
    std::ofstream(outside) << "x";
    // The link's own path lies inside the root, so comparing names would accept it. Only following
    // the link shows that the picture is elsewhere.
    fs::create_symlink(outside, root / "link.png");
    engine::FileUtils::getInstance()->setAssetsRoot(root.string());
    EXPECT_TRUE(TextureCache::getInstance()->addImage("link.png")->isPlaceholder());
    EXPECT_TRUE(platform.texturesLoaded().empty()) << "the platform never opens it";
}

TEST_F(TextureCacheTest, ContentSizeIsPixelsOverScaleFactor) {
    // The 128 x 64 pixel picture measures 128 / 2 = 64 by 64 / 2 = 32 points.
    Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_EQ(TextureCache::getInstance()->addImage("card.png")->getContentSize(), Size(64.0f, 32.0f));
}

TEST_F(TextureCacheTest, SamplingIsSharedBySpritesOfOneTexture) {
    Sprite* a = Sprite::create("card.png");
    Sprite* b = Sprite::create("card.png");
    // The rest of the test depends on this: each change is made through one sprite's texture and
    // read through the other's, which works because the sampling is held by the texture and not by
    // the sprite.
    ASSERT_EQ(a->getTexture(), b->getTexture());
    EXPECT_TRUE(b->getTexture()->isAntiAliased());
    a->getTexture()->setAliasTexParameters();
    EXPECT_FALSE(b->getTexture()->isAntiAliased());
    EXPECT_EQ(samplingOf(b->getTexture()), Sampling::Nearest);
    b->getTexture()->setAntiAliasTexParameters();
    EXPECT_EQ(samplingOf(a->getTexture()), Sampling::Linear);
}

TEST_F(TextureCacheTest, ChangingATexturesSamplingHasTheDirectorDrawAgain) {
    Texture* texture = TextureCache::getInstance()->addImage("card.png");
    Director* director = Director::getInstance();
    // The order matters. A texture starts out anti-aliased, so switching to alias first and back
    // second makes every round a real change.
    for (bool alias : {true, false}) {
        director->drawScene();
        // Confirms that drawing has cleared the flag; otherwise the check below could pass on a
        // flag left over from before.
        ASSERT_FALSE(director->isDirty());
        alias ? texture->setAliasTexParameters() : texture->setAntiAliasTexParameters();
        EXPECT_TRUE(director->isDirty()) << "the texture lies below the scene and must still reach the director";
    }
}

TEST_F(TextureCacheTest, RemoveAllTexturesLoadsAgainAndKeepsTexturesInUse) {
    Sprite* sprite = Sprite::create("card.png");
    // The test takes its own reference, so the sprite, and through it the texture, outlives the
    // emptying of the cache. The release at the end balances it.
    sprite->retain();
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(TextureCache::getInstance()->size(), 0u);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 128) << "the sprite still holds its texture";
    TextureCache::getInstance()->addImage("card.png");
    // The second request loads afresh although the sprite still holds the old texture: the emptied
    // cache no longer knows of it.
    EXPECT_EQ(platform.texturesLoaded().size(), 2u);
    sprite->release();
}

// Runs outside the fixture, with no engine context and so no platform. Textures then have no
// backend picture and take the placeholder's size, whether or not their file exists.
TEST(TextureCacheWithoutPlatform, GivesDefaultSizedTextures) {
    // The build supplies this path. The folder must contain fire.png, because existence on disk is
    // what separates the two textures below.
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    Texture* present = TextureCache::getInstance()->addImage("fire.png");
    Texture* absent = TextureCache::getInstance()->addImage("no-such-picture.png");
    for (Texture* texture : {present, absent}) {
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->backendTexture(), nullptr);
        EXPECT_EQ(texture->getPixelsWide(), TextureCache::kPlaceholderPixels);
        EXPECT_EQ(texture->getPixelsHigh(), TextureCache::kPlaceholderPixels);
    }
    EXPECT_FALSE(present->isPlaceholder());
    EXPECT_TRUE(absent->isPlaceholder());
    absent->setAliasTexParameters();
    EXPECT_FALSE(absent->isAntiAliased()) << "sampling is kept even without a platform picture";
    // No context cleans up after this test, so it empties the shared cache and drains the pool
    // itself, leaving nothing for later tests to find.
    TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::getInstance()->drain();
}
