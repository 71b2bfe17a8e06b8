// The software renderer's faster ways of drawing (pictures kept pre-scaled, opaque pictures
// copied instead of blended, additive particles drawn as copies) must give the very pixels that
// SDL's own scaled copies and triangles give. Each case draws one scene twice, with and without
// them, and compares every pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Platform.h"
#include "support/sdl/OffscreenPlatform.h"

namespace sdl = engine::backend::sdltesting;

namespace {

class SoftwareDrawing : public testing::Test {
protected:
    void SetUp() override {
        platform = openOffscreenPlatform(320, 240);
        ASSERT_NE(platform, nullptr);
        start();
    }
    // The frame drawn into a texture of its own, as in a window: the same surface shown in a
    // larger picture.
    void drawIntoATexture() {
        engine::Director::getInstance()->purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::setCurrentPlatform(nullptr);
        platform = engine::backend::createSdlPlatform();
        engine::backend::SurfaceConfig config;
        config.pixelWidth = 320;
        config.pixelHeight = 240;
        config.windowWidth = 400;
        config.windowHeight = 300;
        config.offscreen = true;
        ASSERT_TRUE(platform->openSurface(config));
        engine::setCurrentPlatform(platform.get());
        start();
    }
    void start() {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::getInstance()->purge();
        engine::AutoreleasePool::getInstance()->drain();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::setCurrentPlatform(nullptr);
    }

    std::vector<std::uint32_t> draw(bool fastPaths) {
        sdl::setSoftwareFastPaths(*platform, fastPaths);
        engine::Director::getInstance()->drawScene();
        return sdl::readFrame(*platform);
    }

    // Every pixel the same with and without, the second time from the kept copies.
    void expectSamePixels() {
        const std::vector<std::uint32_t> reference = draw(false);
        ASSERT_FALSE(reference.empty());
        for (int round = 0; round < 2; ++round) {
            const std::vector<std::uint32_t> fast = draw(true);
            ASSERT_EQ(fast.size(), reference.size());
            std::size_t differing = 0;
            std::size_t first = 0;
            for (std::size_t i = 0; i < fast.size(); ++i) {
                if (fast[i] != reference[i] && differing++ == 0) {
                    first = i;
                }
            }
            EXPECT_EQ(differing, 0u) << "round " << round << ", first at (" << first % 320 << ", " << first / 320
                                     << "): " << std::hex << fast[first] << " instead of " << reference[first];
        }
    }

    engine::Sprite* sprite(const char* file, float x, float y, float scale) {
        engine::Sprite* s = engine::Sprite::create(file);
        s->setPosition(x, y);
        s->setScale(scale);
        scene->addChild(s);
        return s;
    }

    std::unique_ptr<engine::backend::Platform> platform;
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(SoftwareDrawing, ScaledTintedAndClippedPicturesLookTheSame) {
    engine::Sprite* background = sprite("game_background.png", 0.0f, 0.0f, 1.0f);  // opaque: copied
    background->setAnchorPoint(engine::Point(0.0f, 0.0f));
    background->setScale(320.0f / background->getContentSize().width);
    const float scales[] = {0.21f, 0.37f, 0.5f, 0.77f, 1.3f};
    for (int i = 0; i < 5; ++i) {
        sprite("faces/apple.png", 30.0f + 60.0f * static_cast<float>(i), 60.0f, scales[i]);
        engine::Sprite* tinted = sprite("back.png", 30.5f + 60.0f * static_cast<float>(i), 160.3f, scales[i] * 0.8f);
        tinted->setColor({255, 120, 40});
        tinted->setOpacity(static_cast<std::uint8_t>(90 + 40 * i));
    }
    // Partly outside every edge: SDL scales those whole and clips afterwards.
    sprite("faces/star.png", -10.0f, 120.0f, 0.6f);
    sprite("faces/star.png", 325.0f, 120.0f, 0.6f);
    sprite("faces/star.png", 160.0f, -12.0f, 0.6f);
    sprite("faces/star.png", 160.0f, 250.0f, 0.6f);
    engine::Sprite* crisp = sprite("faces/bell.png", 250.0f, 200.0f, 0.45f);
    crisp->getTexture()->setAliasTexParameters();  // nearest: SDL's own path
    expectSamePixels();
}

TEST_F(SoftwareDrawing, AdditiveParticlesLookTheSameAsTriangles) {
    engine::Sprite* background = sprite("game_background.png", 0.0f, 0.0f, 1.0f);
    background->setAnchorPoint(engine::Point(0.0f, 0.0f));
    for (const bool additive : {true, false}) {
        engine::ParticleSystem* burst = engine::ParticleSystem::create(400);
        burst->setTexture(engine::TextureCache::getInstance()->addImage("fire.png"));
        burst->setEmitterMode(engine::ParticleSystem::Mode::Radius);
        burst->setStartRadius(20.0f);
        burst->setEndRadius(150.0f);
        burst->setAngleVar(360.0f);
        burst->setLife(2.0f);
        burst->setStartSize(3.3f);
        burst->setStartSizeVar(12.0f);
        burst->setStartColor({1.0f, 0.8f, 0.1f, 0.7f});
        burst->setStartColorVar({0.0f, 0.2f, 0.3f, 0.3f});
        burst->setEndColor({0.2f, 0.0f, 0.5f, 0.2f});
        burst->setBlendAdditive(additive);
        burst->setEmissionRate(400.0f);
        burst->setPosition(additive ? 110.0f : 230.0f, 120.0f);  // reaching past the edges
        burst->setRandomSeed(additive ? 7 : 8);
        burst->update(0.7f);
        scene->addChild(burst);
    }
    expectSamePixels();
}

TEST_F(SoftwareDrawing, TurningCardsLookTheSameAsSdlsTriangles) {
    engine::Sprite* background = sprite("game_background.png", 0.0f, 0.0f, 1.0f);
    background->setAnchorPoint(engine::Point(0.0f, 0.0f));
    const float angles[] = {7.5f, 30.0f, 45.0f, 60.0f, 83.0f, -20.0f, 135.0f};
    for (int i = 0; i < 7; ++i) {
        engine::Sprite* card =
            sprite(i % 2 == 0 ? "back.png" : "faces/apple.png", 25.0f + 45.0f * static_cast<float>(i),
                   60.0f + 15.0f * static_cast<float>(i % 3), 0.28f + 0.03f * static_cast<float>(i));
        engine::OrbitState orbit;
        orbit.active = true;
        orbit.angleZ = angles[i];
        orbit.angleX = i == 3 ? 30.0f : 0.0f;  // a turn about a slanted axis too
        card->setOrbit(orbit);
        if (i == 2) {
            card->setColor({200, 255, 90});
            card->setOpacity(170);
        }
    }
    // Half outside the surface, and cut by its corner.
    engine::Sprite* edge = sprite("faces/star.png", 5.0f, 200.0f, 0.5f);
    engine::OrbitState orbit;
    orbit.active = true;
    orbit.angleZ = 25.0f;
    edge->setOrbit(orbit);
    engine::Sprite* corner = sprite("faces/bell.png", 318.0f, 238.0f, 0.6f);
    corner->setOrbit(orbit);
    expectSamePixels();
}

// Triangles straight through the platform, many at random: slivers, single pixels, both
// windings, corners on pixel edges and past the surface, textures from one texel to far more
// than the triangle shows. Each batch shares one colour, as the cards' meshes do.
TEST_F(SoftwareDrawing, RandomTrianglesLookTheSameAsSdls) {
    std::mt19937 random(20240611);
    const auto uniform = [&](float from, float to) { return std::uniform_real_distribution<float>(from, to)(random); };
    std::vector<std::unique_ptr<engine::backend::Texture>> textures;
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{17, 33}, std::pair{256, 200}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // Alpha all opaque, all clear or in between, so that every blend sum is taken.
            const auto byte = static_cast<std::uint8_t>(random());
            rgba[i] = i % 4 != 3 ? byte : (byte < 80 ? 255 : byte < 110 ? 0 : byte);
        }
        textures.push_back(platform->createTexture(w, h, rgba.data()));
        ASSERT_NE(textures.back(), nullptr);
    }
    struct Batch {
        float size;   // how far a corner lies from the first
        float reach;  // how far past the surface the first corner may lie
    };
    const Batch batches[] = {{2.0f, 0.0f}, {6.0f, 3.0f}, {25.0f, 10.0f}, {400.0f, 100.0f}};
    const engine::backend::Tint tints[] = {
        {1, 1, 1, 1}, {0.8f, 1, 0.35f, 1}, {1, 1, 1, 0.6f}, {0.3f, 0.6f, 0.9f, 0.4f}};
    for (const bool additive : {false, true}) {
        for (const Batch& batch : batches) {
            std::vector<engine::backend::Vertex> corners;
            const engine::backend::Tint tint = tints[random() % 4];
            for (int i = 0; i < 60; ++i) {
                const float x = uniform(-batch.reach, 320.0f + batch.reach);
                const float y = uniform(-batch.reach, 240.0f + batch.reach);
                for (int k = 0; k < 3; ++k) {
                    // Now and then on a whole or half pixel, where the edge rules decide.
                    float cx = k == 0 ? x : x + uniform(-batch.size, batch.size);
                    float cy = k == 0 ? y : y + uniform(-batch.size, batch.size);
                    if (random() % 3 == 0) {
                        cx = std::round(cx * 2.0f) / 2.0f;
                        cy = std::round(cy * 2.0f) / 2.0f;
                    }
                    corners.push_back({cx, cy, uniform(0.0f, 1.0f), uniform(0.0f, 1.0f), tint});
                }
            }
            const engine::backend::Texture& texture = *textures[random() % textures.size()];
            const auto drawn = [&](bool fastPaths) {
                sdl::setSoftwareFastPaths(*platform, fastPaths);
                platform->beginFrame({0.2f, 0.4f, 0.6f, 1.0f});
                platform->drawTriangles(
                    &texture, corners.data(), static_cast<int>(corners.size()), nullptr, 0,
                    additive ? engine::backend::BlendMode::Additive : engine::backend::BlendMode::Alpha);
                return sdl::readFrame(*platform);
            };
            const std::vector<std::uint32_t> reference = drawn(false);
            const std::vector<std::uint32_t> fast = drawn(true);
            ASSERT_EQ(fast.size(), reference.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < fast.size(); ++i) {
                differing += fast[i] != reference[i] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << "triangles of about " << batch.size << " pixels, additive " << additive;
        }
    }
}

TEST_F(SoftwareDrawing, IntoAFrameTextureTooEverythingLooksTheSame) {
    drawIntoATexture();
    engine::Sprite* background = sprite("game_background.png", 0.0f, 0.0f, 0.5f);
    background->setAnchorPoint(engine::Point(0.0f, 0.0f));
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* card = sprite("back.png", 40.0f + 75.0f * static_cast<float>(i), 120.0f, 0.3f);
        engine::OrbitState orbit;
        orbit.active = true;
        orbit.angleZ = 20.0f * static_cast<float>(i + 1);
        card->setOrbit(orbit);
        card->setOpacity(static_cast<std::uint8_t>(120 + 40 * i));
    }
    engine::ParticleSystem* burst = engine::ParticleSystem::create(200);
    burst->setTexture(engine::TextureCache::getInstance()->addImage("fire.png"));
    burst->setEmitterMode(engine::ParticleSystem::Mode::Radius);
    burst->setStartRadius(10.0f);
    burst->setEndRadius(90.0f);
    burst->setAngleVar(360.0f);
    burst->setLife(2.0f);
    burst->setStartSize(8.0f);
    burst->setStartSizeVar(6.0f);
    burst->setStartColor({1.0f, 1.0f, 0.0f, 0.6f});
    burst->setBlendAdditive(true);
    burst->setEmissionRate(200.0f);
    burst->setPosition(160.0f, 120.0f);
    burst->setRandomSeed(3);
    burst->update(0.5f);
    scene->addChild(burst);
    expectSamePixels();
}

// A picture from a file first drawn scaled keeps only that copy, made straight from the file,
// and looks as SDL draws it from the whole picture.
TEST_F(SoftwareDrawing, APictureFirstDrawnScaledKeepsOnlyItsCopyAndLooksTheSame) {
    engine::Sprite* background = sprite("game_background.png", 0.0f, 0.0f, 1.0f);
    background->setAnchorPoint(engine::Point(0.0f, 0.0f));
    background->setScale(320.0f / background->getContentSize().width);
    engine::Sprite* face = sprite("faces/apple.png", 160.0f, 120.0f, 0.37f);
    const std::vector<std::uint32_t> fromCopies = draw(true);
    for (engine::Sprite* drawn : {background, face}) {
        const engine::backend::Texture& texture = *drawn->getTexture()->backendTexture();
        EXPECT_FALSE(sdl::holdsPixels(texture)) << "its own pixels were not kept";
        EXPECT_EQ(sdl::scaledCopyCount(texture), 1u);
    }
    const std::vector<std::uint32_t> reference = draw(false);
    EXPECT_TRUE(sdl::holdsPixels(*background->getTexture()->backendTexture())) << "SDL's own path decodes it";
    ASSERT_EQ(fromCopies.size(), reference.size());
    EXPECT_TRUE(fromCopies == reference);
}

// A face read by its turn keeps its pixels only while they are read: once the game has been idle
// a moment with the face drawn flat from its copy, they go, and a later turn decodes them again
// and looks as before.
TEST_F(SoftwareDrawing, AnIdleGameGivesUpPixelsThatOnlyACopyShows) {
    engine::Sprite* face = sprite("faces/apple.png", 160.0f, 120.0f, 0.37f);
    const engine::backend::Texture& texture = *face->getTexture()->backendTexture();
    engine::OrbitState orbit;
    orbit.active = true;
    orbit.angleZ = 30.0f;
    face->setOrbit(orbit);
    const std::vector<std::uint32_t> turning = draw(true);
    ASSERT_TRUE(sdl::holdsPixels(texture)) << "the turn reads the picture's own pixels";
    face->setOrbit(engine::OrbitState{});
    draw(true);
    const std::vector<std::uint32_t> flat = draw(true);
    ASSERT_EQ(sdl::scaledCopyCount(texture), 1u);

    // A wait that is no idle moment keeps them; two idle ones, with nothing read between, do not.
    platform->waitForEvent(0.01);
    platform->waitForEvent(0.2);
    EXPECT_TRUE(sdl::holdsPixels(texture)) << "read since the last idle moment";
    platform->waitForEvent(0.2);
    EXPECT_FALSE(sdl::holdsPixels(texture));
    EXPECT_TRUE(draw(true) == flat) << "the copy still shows it";
    EXPECT_FALSE(sdl::holdsPixels(texture)) << "drawing the copy decodes nothing";

    face->setOrbit(orbit);
    EXPECT_TRUE(draw(true) == turning);
    EXPECT_TRUE(sdl::holdsPixels(texture));

    // Drawn at its own size as well, the picture is drawn from its pixels: they stay.
    engine::Sprite* plain = sprite("faces/apple.png", 60.0f, 60.0f, 1.0f);
    plain->setOrbit(engine::OrbitState{});
    face->setOrbit(engine::OrbitState{});
    draw(true);
    platform->waitForEvent(0.2);
    platform->waitForEvent(0.2);
    EXPECT_TRUE(sdl::holdsPixels(*plain->getTexture()->backendTexture()));

    // A still screen keeps what it shows, however long it stays.
    sdl::releaseIdlePictures(60.0);
    EXPECT_TRUE(sdl::holdsPixels(texture));
    EXPECT_EQ(sdl::scaledCopyCount(texture), 1u);

    // Left out of the picture for a while, it gives up its copies as well, and is drawn from its
    // file again.
    plain->removeFromParent();
    face->retain();
    face->removeFromParent();
    draw(true);
    sdl::releaseIdlePictures(0.5);
    EXPECT_TRUE(sdl::holdsPixels(texture)) << "drawn a moment ago";
    sdl::releaseIdlePictures(3.0);
    EXPECT_FALSE(sdl::holdsPixels(texture));
    EXPECT_EQ(sdl::scaledCopyCount(texture), 0u);
    scene->addChild(face);
    face->release();
    EXPECT_TRUE(draw(true) == flat);
}

TEST_F(SoftwareDrawing, APictureKeepsOnlyAFewScaledCopies) {
    engine::Sprite* face = sprite("faces/apple.png", 160.0f, 120.0f, 0.3f);
    const engine::backend::Texture& texture = *face->getTexture()->backendTexture();
    for (int size = 0; size < 40; ++size) {
        face->setScale(0.3f + 0.01f * static_cast<float>(size));  // a zoom: a new size each frame
        engine::Director::getInstance()->drawScene();
    }
    EXPECT_GE(sdl::scaledCopyCount(texture), 1u);
    EXPECT_LE(sdl::scaledCopyCount(texture), 16u) << "the least recently drawn sizes are let go";
    face->setScale(0.3f);
    expectSamePixels();
}
