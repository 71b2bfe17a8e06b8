/*
 * Emits, ages, moves and draws a bounded set of particles. Between onEnter() and onExit() the
 * scheduler drives update(), which ages the living, emits new ones at the set rate, checks the
 * duration and finally removes the node if it is done and set to remove itself. Particles are born
 * around the node's position and so live in its parent's space; visit() therefore keeps the
 * parent's transform, and draw() uses that instead of the node's own.
 */
#include "engine/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"

namespace engine {
namespace {

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

ParticleSystem* ParticleSystem::create(unsigned maxParticles) {
    if (maxParticles == 0) {
        return nullptr;
    }
    auto* system = new ParticleSystem(maxParticles);
    return engine::autoreleasedOrNull(system, system->init());
}

// A non-zero sNewSeed makes the random sequence repeatable; zero takes a seed from the random
// device. Reserving the full number up front spares the vector from reallocating during emission.
ParticleSystem::ParticleSystem(unsigned maxParticles)
    : mTotalParticles(maxParticles), mRandom(sNewSeed != 0 ? sNewSeed : std::random_device{}()) {
    mParticles.reserve(maxParticles);
}

// Gives back the reference that setTexture() took.
ParticleSystem::~ParticleSystem() {
    if (mTexture != nullptr) {
        mTexture->release();
    }
}

void ParticleSystem::setTexture(Texture* texture) {
    setRetained(mTexture, texture);
    markDirty();
}

// Ends emission only: living particles play on until their time runs out. The saved fraction of a
// particle is dropped, so it cannot carry into a later start.
void ParticleSystem::stopSystem() {
    mActive = false;
    mEmitCounter = 0.0f;
}

void ParticleSystem::resetSystem() {
    mActive = true;
    mElapsed = 0.0;
    mEmitCounter = 0.0f;
    mParticles.clear();
    markDirty();
}

// An index at or past the number of living particles throws std::out_of_range. An index does not
// stay with one particle, because update() moves the last one into gaps.
ParticleSystem::ParticleView ParticleSystem::particleAt(unsigned index) const {
    const Particle& p = mParticles.at(index);
    return {p.position, p.size, p.color};
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule(schedule_selector(ParticleSystem::update));
}

void ParticleSystem::onExit() {
    unschedule(schedule_selector(ParticleSystem::update));
    Node::onExit();
}

// A random factor from -1 to 1, so that base + variance * spread() stays within the variance on
// either side: 90 with a variance of 10 gives 80 to 100.
float ParticleSystem::spread() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(mRandom); }

void ParticleSystem::emit() {
    Particle p{};
    const float life = std::max(mLife + mLifeVar * spread(), 0.0f);
    p.timeToLive = life;
    // Turns a start-to-end difference into a change per second. A zero life gives 0 instead of a
    // division by zero, and such a particle goes at the next update().
    const float inverseLife = life > 0.0f ? 1.0f / life : 0.0f;
    // Fixed at birth: moving the node later shifts new particles, not those already out.
    p.origin = getPosition() + Point(mPosVar.x * spread(), mPosVar.y * spread());

    const ColorRGBA start{
        clamp01(mStartColor.r + mStartColorVar.r * spread()), clamp01(mStartColor.g + mStartColorVar.g * spread()),
        clamp01(mStartColor.b + mStartColorVar.b * spread()), clamp01(mStartColor.a + mStartColorVar.a * spread())};
    const ColorRGBA end{
        clamp01(mEndColor.r + mEndColorVar.r * spread()), clamp01(mEndColor.g + mEndColorVar.g * spread()),
        clamp01(mEndColor.b + mEndColorVar.b * spread()), clamp01(mEndColor.a + mEndColorVar.a * spread())};
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inverseLife, (end.g - start.g) * inverseLife, (end.b - start.b) * inverseLife,
                    (end.a - start.a) * inverseLife};

    p.size = std::max(mStartSize + mStartSizeVar * spread(), 0.0f);
    // With this marker the size stays at its random start value for the whole life.
    if (mEndSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0.0f;
    } else {
        const float endSize = std::max(mEndSize + mEndSizeVar * spread(), 0.0f);
        // From size 10 to 30 over a life of 2 seconds is 10 per second.
        p.deltaSize = (endSize - p.size) * inverseLife;
    }

    p.angle = radians(mAngle + mAngleVar * spread());
    // Radius mode circles the origin at a changing distance; otherwise the particle flies off at
    // its own velocity and gravity bends its path.
    if (mMode == Mode::Radius) {
        p.radius = mStartRadius + mStartRadiusVar * spread();
        const float endRadius = mEndRadius + mEndRadiusVar * spread();
        p.deltaRadius = (endRadius - p.radius) * inverseLife;
        // Kept in radians per second, since update() adds it straight to the angle.
        p.degreesPerSecond = radians(mRotatePerSecond + mRotatePerSecondVar * spread());
        p.position = p.origin + Point(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    } else {
        const float speed = mSpeed + mSpeedVar * spread();
        p.velocity = Point(std::cos(p.angle) * speed, std::sin(p.angle) * speed);
        p.position = p.origin;
    }
    mParticles.push_back(p);
}

void ParticleSystem::update(float dt) {
    const bool hadParticles = !mParticles.empty();
    // Age and move the living first, so that a particle emitted in this step shows its start state.
    for (std::size_t i = 0; i < mParticles.size();) {
        Particle& p = mParticles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // The last particle fills the gap, and i stays where it is so that the one moved in is
            // aged in this step too.
            p = mParticles.back();  // order does not matter with additive or same-looking particles
            mParticles.pop_back();
            continue;
        }
        if (mMode == Mode::Radius) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.position = p.origin + Point(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        } else {
            // Velocity changes before position: with gravity -100 and dt 0.1, a resting particle
            // reaches speed -10 and drops 1 point in its first step.
            p.velocity = p.velocity + mGravity * dt;
            p.position = p.position + p.velocity * dt;
        }
        p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                   clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
        p.size = std::max(p.size + p.deltaSize * dt, 0.0f);
        ++i;
    }

    if (mActive && mEmissionRate > 0.0f) {
        // The fraction carries over between steps: at 25 per second and dt 0.1, the counter
        // reaches 2.5 and emits 2, then 0.5 + 2.5 emits 3.
        mEmitCounter += mEmissionRate * dt;
        const float whole = std::floor(mEmitCounter);
        mEmitCounter -= whole;
        // Particles that find no room are not owed later: a full system does not save up a burst.
        const auto room = static_cast<float>(mTotalParticles - mParticles.size());
        // Capped while still a float, so that a huge dt cannot overflow the conversion to
        // unsigned.
        const auto count = static_cast<unsigned>(std::min(whole, room));
        for (unsigned n = 0; n < count; ++n) {
            emit();
        }
    }
    if (mActive) {
        mElapsed += dt;
        // Checked after emission, so the step that reaches the duration still emits. The small
        // tolerance lets time that adds up to just under the duration count as reached.
        if (mDuration != kDurationInfinity && mElapsed >= static_cast<double>(mDuration) - 1e-6) {
            stopSystem();
        }
    }
    // The step in which the last particle dies needs a redraw too, or its picture would stay.
    if (hadParticles || !mParticles.empty()) {
        markDirty();
    }
    finishIfDone();
}

// An active system stays even when momentarily empty, so one of infinite duration goes only after
// something stops it.
void ParticleSystem::finishIfDone() {
    if (!mAutoRemoveOnFinish || mActive || !mParticles.empty() || getParent() == nullptr) {
        return;
    }
    // The scheduler is calling us: stay alive until the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void ParticleSystem::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Stored before the base visit, so that draw() works with this frame's transform.
    mParentToWorld = parentToWorld;
    Node::visit(renderer, parentToWorld);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& /*nodeToWorld*/) {
    if (mParticles.empty()) {
        return;
    }
    // A null texture is allowed: particles then go through the triangle path below as plain
    // coloured squares.
    const backend::Texture* texture = mTexture != nullptr ? mTexture->backendTexture() : nullptr;
    const backend::BlendMode blend = mBlendAdditive ? backend::BlendMode::Additive : backend::BlendMode::Alpha;
    // Upright and unmirrored, each particle is the whole picture in a rectangle: the platform
    // may draw those faster than triangles.
    if (texture != nullptr && mParentToWorld.b == 0.0f && mParentToWorld.c == 0.0f && mParentToWorld.a > 0.0f &&
        mParentToWorld.d > 0.0f) {
        // Clearing keeps the allocated memory for the next frame.
        mRects.clear();
        for (const Particle& p : mParticles) {
            const float half = p.size * 0.5f;
            if (half <= 0.0f || p.color.a <= 0.0f) {
                continue;
            }
            const Point low = mParentToWorld.apply(Point(p.position.x - half, p.position.y - half));
            const Point high = mParentToWorld.apply(Point(p.position.x + half, p.position.y + half));
            const float left = renderer.toPixelX(low.x);
            // Pixel y grows downwards, so the upper corner in the world gives the top edge and the
            // lower one the height.
            const float top = renderer.toPixelY(high.y);
            mRects.push_back({{left, top, renderer.toPixelX(high.x) - left, renderer.toPixelY(low.y) - top},
                              {p.color.r, p.color.g, p.color.b, p.color.a}});
        }
        if (!mRects.empty()) {
            renderer.platform().drawTextureRects(*texture, mRects.data(), static_cast<int>(mRects.size()), blend);
        }
        return;
    }
    mVertices.clear();
    mIndices.clear();
    for (const Particle& p : mParticles) {
        const float half = p.size * 0.5f;
        if (half <= 0.0f || p.color.a <= 0.0f) {
            continue;
        }
        const backend::Tint tint{p.color.r, p.color.g, p.color.b, p.color.a};
        const Point corners[4] = {{p.position.x - half, p.position.y - half},
                                  {p.position.x + half, p.position.y - half},
                                  {p.position.x + half, p.position.y + half},
                                  {p.position.x - half, p.position.y + half}};
        // Matches the corner order above, from lower left counter-clockwise; v runs down the
        // picture, so the lower corners take 1.
        const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
        const float vs[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        // Must precede the vertices, as the current vertex count is the index of the quad's first
        // corner: the third quad starts at 8.
        Renderer::appendQuadIndices(mIndices, static_cast<int>(mVertices.size()));
        for (int corner = 0; corner < 4; ++corner) {
            mVertices.push_back(
                renderer.toPixelVertex(mParentToWorld.apply(corners[corner]), us[corner], vs[corner], tint));
        }
    }
    if (mVertices.empty()) {
        return;
    }
    renderer.platform().drawTriangles(texture, mVertices.data(), static_cast<int>(mVertices.size()), mIndices.data(),
                                      static_cast<int>(mIndices.size()), blend);
}

}  // namespace engine
