// The particle system with the card burst's settings, stepped over virtual time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/services/Platform.h"
#include "support/engine/FakePlatform.h"

using engine::ColorRGBA;
using engine::Director;
using engine::ParticleSystem;
using engine::Point;

namespace {

// The time step of one frame at 60 frames per second. Tests pass it by hand, so results don't
// depend on the real clock.
constexpr float kFrame = 1.0f / 60.0f;

// The card burst of the game at a screen scale factor: 150 x factor particles at most.
ParticleSystem* cardBurst(float scaleFactor, float cardWidth = 60.0f) {
    // The cast drops the fraction: a factor of 2.25 gives 337.5 and so 337 particles.
    ParticleSystem* system = ParticleSystem::create(static_cast<unsigned>(150.0f * scaleFactor));
    system->setEmissionRate(350.0f);
    system->setDuration(1.0f);
    system->setEmitterMode(ParticleSystem::Mode::Radius);
    system->setStartRadius(cardWidth * 0.5f);
    // Equal to the start radius, and with no rotation below, so each particle keeps its place on a
    // ring of half the card's width.
    system->setEndRadius(cardWidth * 0.5f);
    system->setRotatePerSecond(0.0f);
    system->setAngle(90.0f);
    system->setAngleVar(360.0f);
    system->setLife(1.0f);
    // A life of 1 s give or take 0.5 s means that particles live between 0.5 and 1.5 s. Several
    // tests below depend on no particle dying before half a second.
    system->setLifeVar(0.5f);
    system->setStartSize(5.0f * scaleFactor);
    // The variance equals the size itself, so sizes run from 0 to 10 times the scale factor.
    system->setStartSizeVar(5.0f * scaleFactor);
    system->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    system->setStartColor(ColorRGBA{1.0f, 1.0f, 0.0f, 0.6f});
    // Alpha rises from 0.6 to 1 while the colour goes to black. Under additive blending black adds
    // no light, so the particle still fades out.
    system->setEndColor(ColorRGBA{0.0f, 0.0f, 0.0f, 1.0f});
    system->setBlendAdditive(true);
    system->setAutoRemoveOnFinish(true);
    // A fixed seed makes counts and positions the same in every run; a test may set another before
    // the first step.
    system->setRandomSeed(7);
    return system;
}

void step(ParticleSystem* system, float seconds) {
    // Rounds to the nearest frame count. Dividing by a float 1/60 can land just below a whole
    // number, and plain truncation would then lose a frame: 0.5 s must give 30.
    for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames) {
        system->update(kFrame);
    }
}

float distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class ParticleSystemTest : public testing::Test {
protected:
    // Drains the pool but leaves the director alone, so the tests that run a scene purge it
    // themselves.
    void TearDown() override { engine::AutoreleasePool::getInstance()->drain(); }
};

}  // namespace

TEST_F(ParticleSystemTest, NeverMoreLiveParticlesThanTheMaximum) {
    ParticleSystem* system = cardBurst(2.25f);
    EXPECT_EQ(system->getTotalParticles(), 337u);
    // 5000 per second is about 83 a frame, so the 337 places are filled on the fifth frame. With
    // endless emission the remaining frames check the limit while particles die and are replaced.
    system->setEmissionRate(5000.0f);
    system->setDuration(ParticleSystem::kDurationInfinity);
    unsigned most = 0;
    for (int frame = 0; frame < 120; ++frame) {
        system->update(kFrame);
        most = std::max(most, system->getParticleCount());
        ASSERT_LE(system->getParticleCount(), 337u) << "frame " << frame;
    }
    // The loop alone would also pass if nothing were emitted; this shows that the limit was
    // reached.
    EXPECT_EQ(most, 337u);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateOverVirtualTime) {
    ParticleSystem* system = cardBurst(10.0f);  // room enough for everything emitted
    step(system, 0.5f);
    // 350 x 0.5 = 175, with one to spare for rounding in the summed time. The shortest life is 0.5
    // s, so deaths don't yet lower the count.
    EXPECT_NEAR(system->getParticleCount(), 175u, 1u) << "350 per second for half a second, none dead yet";
    EXPECT_TRUE(system->isActive());
    step(system, 0.5f);
    EXPECT_FALSE(system->isActive()) << "the one-second duration is over";
    const unsigned count = system->getParticleCount();
    system->update(kFrame);
    // At most and not equal, because particles with short lives are dying by now.
    EXPECT_LE(system->getParticleCount(), count) << "no emission after the duration";
}

TEST_F(ParticleSystemTest, RadiusModePlacesParticlesOnTheStartRadiusAroundTheEmitter) {
    ParticleSystem* system = cardBurst(1.0f, 80.0f);
    system->setPosition(100.0f, 200.0f);
    step(system, 0.25f);
    // About 350 x 0.25 = 87 particles exist by now. The assertion keeps the loop below from
    // passing on an empty or tiny set.
    ASSERT_GT(system->getParticleCount(), 50u);
    bool left = false;
    bool right = false;
    for (unsigned i = 0; i < system->getParticleCount(); ++i) {
        const Point p = system->particleAt(i).position;
        EXPECT_NEAR(distance(p, Point(100.0f, 200.0f)), 40.0f, 1e-3f);
        // The ring reaches from x = 60 to x = 140, so these limits need particles well out on both
        // sides.
        left = left || p.x < 70.0f;
        right = right || p.x > 130.0f;
    }
    EXPECT_TRUE(left && right) << "an angle variance of 360 spreads them all around";
}

TEST_F(ParticleSystemTest, RadiusMovesFromStartToEndOverTheLife) {
    ParticleSystem* system = ParticleSystem::create(10);
    system->setEmitterMode(ParticleSystem::Mode::Radius);
    system->setStartRadius(10.0f);
    system->setEndRadius(30.0f);
    system->setRotatePerSecond(90.0f);
    system->setLife(1.0f);
    // 60 per second times one frame of 1/60 s is one particle, so the single update below emits
    // exactly one.
    system->setEmissionRate(1.0f / kFrame);
    system->update(kFrame);
    ASSERT_EQ(system->getParticleCount(), 1u);
    const Point start = system->particleAt(0).position;
    EXPECT_NEAR(distance(start, Point()), 10.0f, 1e-4f);
    // Stops further emission, so index 0 still means the same particle after the steps.
    system->setEmissionRate(0.0f);
    step(system, 0.5f);
    const Point half = system->particleAt(0).position;
    // Half of a one-second life is over: 10 + (30 - 10) x 0.5 = 20.
    EXPECT_NEAR(distance(half, Point()), 20.0f, 1e-2f);
    // The difference of two atan2 results can be off by a full turn when the particle crosses the
    // negative x axis; remainder brings it back into the range from -pi to pi.
    const float turned = std::atan2(half.y, half.x) - std::atan2(start.y, start.x);
    EXPECT_NEAR(std::remainder(turned, 2.0f * 3.14159265f), 3.14159265f / 4.0f, 1e-2f) << "45 degrees in half a second";
}

TEST_F(ParticleSystemTest, EndSizeMinusOneKeepsTheStartSizeWhileColourFades) {
    ParticleSystem* system = cardBurst(1.0f);
    // Every particle now lives exactly 1 s, so half a second of steps is half-way through its
    // colour change.
    system->setLifeVar(0.0f);
    system->update(kFrame * 2.0f);
    ASSERT_GT(system->getParticleCount(), 0u);
    const float size = system->particleAt(0).size;
    EXPECT_GE(size, 0.0f);
    EXPECT_LE(size, 10.0f);
    // Still the start value after an update of two frames, so a particle does not age in the
    // update that emits it.
    EXPECT_NEAR(system->particleAt(0).color.a, 0.6f, 1e-4f);
    system->setEmissionRate(0.0f);
    step(system, 0.5f);
    EXPECT_FLOAT_EQ(system->particleAt(0).size, size);
    EXPECT_NEAR(system->particleAt(0).color.r, 0.5f, 0.02f) << "half-way from yellow to black";
    // Half-way from 0.6 to 1 is 0.8. The tolerance covers the steps being whole frames.
    EXPECT_NEAR(system->particleAt(0).color.a, 0.8f, 0.02f);
}

TEST_F(ParticleSystemTest, RemovesItselfAfterDurationAndLongestLife) {
    Director* director = Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    ParticleSystem* system = cardBurst(1.0f);
    scene->addChild(system);
    // Taken while the system is alive, so the count expected at the end is one lower.
    const std::size_t liveWithSystem = engine::Ref::liveObjectCount();
    int frame = 0;
    // The limit of 200 frames ends the test even if the system stays for good. The assertion
    // inside requires it to leave in the same frame in which its last particle dies.
    for (; frame < 200 && scene->getChildrenCount() == 1; ++frame) {
        ASSERT_TRUE(system->isActive() || system->getParticleCount() > 0)
            << "still on the stage after its last particle died, frame " << frame;
        director->mainLoop(kFrame);
    }
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_GT(frame, 80) << "not before the one-second emission and some lives are over";
    // Emission ends after 60 frames and the longest life adds 90, which makes 150; the one extra
    // is for rounding.
    EXPECT_LE(frame, 151) << "duration 1 s + longest life 1.5 s";
    EXPECT_EQ(engine::Ref::liveObjectCount(), liveWithSystem - 1) << "the finished system is freed";
    director->purge();
}

TEST_F(ParticleSystemTest, StepsOnlyWhileOnTheStage) {
    Director* director = Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    ParticleSystem* system = cardBurst(1.0f);
    // The test's own reference. Off the stage no parent holds the system, so it could be freed
    // when frames run before addChild or after the removal.
    system->retain();
    director->mainLoop(0.1f);
    EXPECT_EQ(system->getParticleCount(), 0u) << "not on the stage yet";
    scene->addChild(system);
    director->mainLoop(0.1f);
    // One step of 0.1 s at 350 per second gives 35, all from the frame after addChild and none
    // saved up from the frame before it.
    EXPECT_EQ(system->getParticleCount(), 35u);
    system->removeFromParentAndCleanup(true);
    director->mainLoop(0.1f);
    EXPECT_EQ(system->getParticleCount(), 35u) << "off the stage: not stepped";
    director->drawScene();
    // Called by hand, since the director no longer steps a system that has left the stage.
    system->update(kFrame);
    EXPECT_TRUE(director->isDirty()) << "moving particles must be drawn";
    // Balances the retain above.
    system->release();
    director->purge();
}

TEST_F(ParticleSystemTest, StopAndResetControlEmission) {
    ParticleSystem* system = cardBurst(1.0f);
    step(system, 0.1f);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    const unsigned count = system->getParticleCount();
    step(system, 0.1f);
    // Equality holds because only 0.2 s have passed, less than the shortest life of 0.5 s.
    EXPECT_EQ(system->getParticleCount(), count) << "stopped: the living stay, none is added";
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, SameSeedSameBurstAndRandomStreamUntouched) {
    srandom(1234);
    const long first = random();
    const long second = random();
    // Seeding again replays the sequence. One value is taken here, so the next call must return
    // the second one; a single draw by the particles in between would shift it.
    srandom(1234);
    EXPECT_EQ(random(), first);
    ParticleSystem* a = cardBurst(1.0f);
    ParticleSystem* b = cardBurst(1.0f);
    // Replaces the seed set by cardBurst, before the first step has used it.
    a->setRandomSeed(99);
    b->setRandomSeed(99);
    step(a, 0.3f);
    step(b, 0.3f);
    EXPECT_EQ(random(), second) << "the game's shuffle owns random(); particles must not draw from it";
    // Asserted first, so the loop's index is valid for both systems.
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    for (unsigned i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->particleAt(i).position, b->particleAt(i).position);
        EXPECT_EQ(a->particleAt(i).size, b->particleAt(i).size);
    }
}

TEST_F(ParticleSystemTest, GravityModeAccelerates) {
    ParticleSystem* system = ParticleSystem::create(4);
    system->setEmitterMode(ParticleSystem::Mode::Gravity);
    system->setEmissionRate(1.0f / kFrame);
    system->setAngle(0.0f);
    system->setSpeed(60.0f);
    system->setGravity(Point(0.0f, -120.0f));
    system->setLife(5.0f);
    system->update(kFrame);
    system->setEmissionRate(0.0f);
    step(system, 1.0f);
    const Point p = system->particleAt(0).position;
    EXPECT_NEAR(p.x, 60.0f, 0.5f);
    // Falling for 1 s at 120 gives 120 / 2 = 60 down. Summing over 60 steps may land near 59 or
    // 61, depending on whether speed or position is updated first, hence the wider tolerance.
    EXPECT_NEAR(p.y, -60.0f, 2.0f);
}

TEST_F(ParticleSystemTest, DrawsAllParticlesInOneAdditiveBatch) {
    FakePlatform platform;
    engine::EngineContext context(&platform);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    ParticleSystem* system = cardBurst(1.0f);
    system->setTexture(engine::Texture::createWithPixels(1, 1, white));
    engine::Node* parent = engine::Node::create();
    // The offset separates the parent's space from the world: particles emitted at 100 must show
    // up around x = 110.
    parent->setPosition(10.0f, 0.0f);
    parent->addChild(system);
    system->setPosition(100.0f, 100.0f);
    step(system, 0.2f);
    system->setPosition(300.0f, 300.0f);  // particles stay where they were emitted
    const unsigned count = system->getParticleCount();
    ASSERT_GT(count, 0u);

    // The parent is visited directly and not through the director, so the test has to open the
    // frame itself.
    platform.beginFrame({});
    engine::Renderer renderer(platform, 1.0f, 800.0f);
    parent->visit(renderer, engine::AffineTransform{});
    ASSERT_EQ(platform.draws().size(), 1u);
    const auto& batch = platform.draws().front();
    EXPECT_EQ(batch.kind, FakePlatform::DrawRecord::Kind::Triangles);
    EXPECT_EQ(batch.blend, engine::backend::BlendMode::Additive);
    EXPECT_EQ(batch.texture, system->getTexture()->backendTexture());
    // Each particle is a quad of four corners, drawn as two triangles with three indices each.
    EXPECT_EQ(batch.vertices.size(), 4u * count);
    EXPECT_EQ(batch.indices.size(), 6u * count);
    for (const auto& vertex : batch.vertices) {
        const float worldX = vertex.x;
        // Undoes the renderer's flip, which counts pixels from the top of the 800-point height.
        const float worldY = 800.0f - vertex.y;
        // The ring's radius is 30 and a particle reaches out by about half its size of at most 10.
        // Had the particles followed the emitter's later move, they would lie around (310, 300).
        EXPECT_LT(std::hypot(worldX - 110.0f, worldY - 100.0f), 31.0f + 6.0f) << "in the parent's space";
        EXPECT_GE(vertex.color.a, 0.6f);
        // The oldest particle is 0.2 s old and the shortest life is 0.5 s, so alpha is at most 0.6
        // + 0.4 x 0.2 / 0.5 = 0.76.
        EXPECT_LE(vertex.color.a, 0.77f) << "fading from 0.6 towards 1 over lives of 0.5 s or more";
    }
}
