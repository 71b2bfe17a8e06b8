#pragma once
// A burst or stream of small textured quads, emitted at a rate for a duration and each living
// for a while, changing size and colour on the way. Radius mode (what the card bursts use)
// places each particle on a circle around the emitter and moves it from the start radius to the
// end radius while it turns; gravity mode gives each a speed in its emission direction and
// accelerates it by gravity.
//
// Particles live in the system's parent's space: each starts from where the emitter was when it
// was emitted and does not follow later moves of the node. The system steps itself every frame
// while it is on the stage, draws all its particles in one batch, and has a random generator of
// its own, so it never disturbs the C library's random() sequence.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

class ParticleSystem : public Node {
public:
    enum class Mode { Gravity, Radius };
    // End size value meaning "the same as the start size".
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    // Duration value meaning "emit until stopped".
    static constexpr float kDurationInfinity = -1.0f;

    // At most maxParticles live at once. Null for 0.
    static ParticleSystem* create(unsigned maxParticles);
    ~ParticleSystem() override;

    unsigned getTotalParticles() const { return mTotalParticles; }
    unsigned getParticleCount() const { return static_cast<unsigned>(mParticles.size()); }
    // Emitting: from creation (or resetSystem) until the duration is over or stopSystem.
    bool isActive() const { return mActive; }
    // Stops emitting; the live particles run out their lives.
    void stopSystem();
    // Drops every particle and starts emitting again from the beginning.
    void resetSystem();

    Texture* getTexture() const { return mTexture; }
    // Without a texture, particles are plain coloured squares.
    void setTexture(Texture* texture);
    void setEmissionRate(float perSecond) { mEmissionRate = perSecond; }
    float getEmissionRate() const { return mEmissionRate; }
    void setDuration(float seconds) { mDuration = seconds; }
    float getDuration() const { return mDuration; }
    void setEmitterMode(Mode mode) { mMode = mode; }
    Mode getEmitterMode() const { return mMode; }

    // --- radius mode, in points and degrees ---
    void setStartRadius(float radius) { mStartRadius = radius; }
    void setStartRadiusVar(float variance) { mStartRadiusVar = variance; }
    void setEndRadius(float radius) { mEndRadius = radius; }
    void setEndRadiusVar(float variance) { mEndRadiusVar = variance; }
    void setRotatePerSecond(float degrees) { mRotatePerSecond = degrees; }
    void setRotatePerSecondVar(float variance) { mRotatePerSecondVar = variance; }
    float getStartRadius() const { return mStartRadius; }
    float getStartRadiusVar() const { return mStartRadiusVar; }
    float getEndRadius() const { return mEndRadius; }
    float getEndRadiusVar() const { return mEndRadiusVar; }
    float getRotatePerSecond() const { return mRotatePerSecond; }
    float getRotatePerSecondVar() const { return mRotatePerSecondVar; }

    // --- gravity mode, in points per second (squared) ---
    void setGravity(const Point& gravity) { mGravity = gravity; }
    void setSpeed(float speed) { mSpeed = speed; }
    void setSpeedVar(float variance) { mSpeedVar = variance; }

    // --- every particle; each variance spreads its value by up to +/- the variance ---
    void setAngle(float degrees) { mAngle = degrees; }
    void setAngleVar(float variance) { mAngleVar = variance; }
    float getAngle() const { return mAngle; }
    float getAngleVar() const { return mAngleVar; }
    void setLife(float seconds) { mLife = seconds; }
    void setLifeVar(float variance) { mLifeVar = variance; }
    float getLife() const { return mLife; }
    float getLifeVar() const { return mLifeVar; }
    // Sizes are side lengths in points.
    void setStartSize(float size) { mStartSize = size; }
    void setStartSizeVar(float variance) { mStartSizeVar = variance; }
    void setEndSize(float size) { mEndSize = size; }
    void setEndSizeVar(float variance) { mEndSizeVar = variance; }
    void setStartColor(const ColorRGBA& color) { mStartColor = color; }
    void setStartColorVar(const ColorRGBA& variance) { mStartColorVar = variance; }
    void setEndColor(const ColorRGBA& color) { mEndColor = color; }
    void setEndColorVar(const ColorRGBA& variance) { mEndColorVar = variance; }
    float getStartSize() const { return mStartSize; }
    float getStartSizeVar() const { return mStartSizeVar; }
    float getEndSize() const { return mEndSize; }
    float getEndSizeVar() const { return mEndSizeVar; }
    const ColorRGBA& getStartColor() const { return mStartColor; }
    const ColorRGBA& getStartColorVar() const { return mStartColorVar; }
    const ColorRGBA& getEndColor() const { return mEndColor; }
    const ColorRGBA& getEndColorVar() const { return mEndColorVar; }
    const Point& getPosVar() const { return mPosVar; }
    void setBlendAdditive(bool additive) { mBlendAdditive = additive; }
    bool isBlendAdditive() const { return mBlendAdditive; }
    // Spread of the emission point around the node's position.
    void setPosVar(const Point& variance) { mPosVar = variance; }
    // Removes the system from its parent once it has stopped emitting and its last particle
    // has died.
    void setAutoRemoveOnFinish(bool remove) { mAutoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return mAutoRemoveOnFinish; }
    void setRandomSeed(std::uint32_t seed) { mRandom.seed(seed); }
    // Every system made from now on starts from this seed instead of a random one (0: random
    // again), so that pictures with bursts come out the same every time they are drawn.
    static void seedEveryNewSystemWith(std::uint32_t seed) { sNewSeed = seed; }

    // A snapshot of one live particle, in the parent's points (for tests and tools).
    struct ParticleView {
        Point position;
        float size;
        ColorRGBA color;
    };
    ParticleView particleAt(unsigned index) const;

    // One step of dt seconds: age, move, emit. Called every frame by the scheduler while on the stage.
    void update(float dt);

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Particle {
        Point origin;  // the emitter position when it was emitted
        Point position;
        Point velocity;
        ColorRGBA color;
        ColorRGBA deltaColor;
        float size;
        float deltaSize;
        float timeToLive;
        float angle;  // radians
        float degreesPerSecond;
        float radius;
        float deltaRadius;
    };

    explicit ParticleSystem(unsigned maxParticles);
    float spread();  // uniform in [-1, 1]
    void emit();
    void finishIfDone();

    unsigned mTotalParticles;
    std::vector<Particle> mParticles;
    std::mt19937 mRandom;
    static inline std::uint32_t sNewSeed = 0;
    Texture* mTexture = nullptr;  // one reference held
    bool mActive = true;
    double mElapsed = 0.0;  // double: sixty float frames must add up to a second
    float mEmitCounter = 0.0f;

    Mode mMode = Mode::Gravity;
    float mEmissionRate = 10.0f;
    float mDuration = kDurationInfinity;
    float mStartRadius = 0.0f, mStartRadiusVar = 0.0f;
    float mEndRadius = 0.0f, mEndRadiusVar = 0.0f;
    float mRotatePerSecond = 0.0f, mRotatePerSecondVar = 0.0f;
    Point mGravity;
    float mSpeed = 0.0f, mSpeedVar = 0.0f;
    float mAngle = 0.0f, mAngleVar = 0.0f;
    float mLife = 1.0f, mLifeVar = 0.0f;
    float mStartSize = 1.0f, mStartSizeVar = 0.0f;
    float mEndSize = kStartSizeEqualToEndSize, mEndSizeVar = 0.0f;
    ColorRGBA mStartColor{1.0f, 1.0f, 1.0f, 1.0f}, mStartColorVar;
    ColorRGBA mEndColor{1.0f, 1.0f, 1.0f, 1.0f}, mEndColorVar;
    bool mBlendAdditive = false;
    Point mPosVar;
    bool mAutoRemoveOnFinish = false;

    AffineTransform mParentToWorld;
    std::vector<backend::Vertex> mVertices;   // reused every frame
    std::vector<backend::TintedRect> mRects;  // the same, as rectangles, for upright particles
    std::vector<int> mIndices;
};

}  // namespace engine
