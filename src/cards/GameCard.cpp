#include "cards/GameCard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cards/CardTable.h"
#include "cards/SpriteUtility.h"
#include "common/GlobalUtility.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/OrbitCamera.h"
#include "engine/actions/Sequence.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/TextureCache.h"

namespace {
constexpr float kParticles = 150.0f;
constexpr float kEmissionRate = 350.0f;
constexpr float kParticleSize = 5.0f;
// Calm motion's glow: a halo round the card (the picture fades from its middle, which the card
// covers), up in a moment and gone within the second the burst would have taken.
constexpr float kGlowScale = 1.7f;
constexpr float kGlowRise = 0.15f;
constexpr float kGlowFall = 0.55f;
constexpr std::uint8_t kGlowOpacity = 230;

// A sprite's opacity moving in a straight line to a given opacity over the duration.
class Fade : public engine::ActionInterval {
public:
    static Fade* create(float duration, std::uint8_t to) {
        auto* fade = new Fade(duration, to);
        fade->autorelease();
        return fade;
    }
    void startWithTarget(engine::Node* target) override {
        if (const auto* sprite = dynamic_cast<const engine::Sprite*>(target)) {
            mFrom = sprite->getOpacity();
        }
        ActionInterval::startWithTarget(target);
    }
    void update(float t) override {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(getTarget())) {
            const float from = mFrom;
            const float shown = from + (static_cast<float>(mTo) - from) * std::clamp(t, 0.0f, 1.0f);
            sprite->setOpacity(static_cast<std::uint8_t>(std::lround(shown)));
        }
    }

private:
    Fade(float duration, std::uint8_t to) : ActionInterval(duration), mTo(to) {}
    std::uint8_t mFrom = 255;
    std::uint8_t mTo;
};

}  // namespace

GameCard* GameCard::create(CardTable* gameScene, unsigned size, const std::string& top, const std::string& back) {
    auto* card = new GameCard();
    return engine::autoreleasedOrNull(card, card->init(gameScene, size, top, back));
}

bool GameCard::init(CardTable* gameScene, unsigned size, const std::string& top, const std::string& back) {
    const float side = static_cast<float>(size);
    if (!Button::init(this, menu_selector(GameCard::checkCard), engine::Size(side, side))) {
        return false;
    }
    mGameScene = gameScene;
    mTop = top;
    mBack = back;
    mTurnedUp = false;
    mRotating = false;
    return true;
}

GameCard::~GameCard() = default;

engine::Ref* GameCard::copyWithZone(engine::Zone* zone) { return copyCard(zone); }

bool GameCard::isEqual(const engine::Ref* other) const { return sameFace(other); }

CardTable* GameCard::getGameScene() { return mGameScene; }
void GameCard::setGameScene(CardTable* gameScene) { mGameScene = gameScene; }
std::string GameCard::getBack() { return mBack; }
void GameCard::setBack(std::string back) { mBack = std::move(back); }
std::string GameCard::getTop() { return mTop; }
void GameCard::setTop(std::string top) { mTop = std::move(top); }

void GameCard::loadCard(const engine::Point& point, const engine::Size& size) {
    setContentSize(size);
    setPosition(point);
    if (mGameScene == nullptr) {
        return;  // pictures live in the scene's layers: without a scene nothing would hold them
    }
    mTopSprite = engine::Sprite::create(mTop.c_str());
    mBackSprite = engine::Sprite::create(mBack.c_str());
    mGameScene->addCardNode(CardTable::CardLayer::Pictures, mTopSprite);
    mGameScene->addCardNode(CardTable::CardLayer::Pictures, mBackSprite);
    SpriteUtility::sizeSprite(mTopSprite, size);
    SpriteUtility::sizeSprite(mBackSprite, size);
    // The content size is now the square while the picture keeps its own size and is scaled:
    // this anchor is the centre of a picture of the back's pixel size, so both turn about it.
    const float scaleX = mBackSprite->getScaleX();
    const float scaleY = mBackSprite->getScaleY();
    const engine::Point anchor(scaleX != 0.0f ? 0.5f / scaleX : 0.5f, scaleY != 0.0f ? 0.5f / scaleY : 0.5f);
    mTopSprite->setAnchorPoint(anchor);
    mBackSprite->setAnchorPoint(anchor);
    const engine::Point centre(point.x + size.width * 0.5f, point.y + size.height * 0.5f);
    mTopSprite->setPosition(centre);
    mBackSprite->setPosition(centre);
}

engine::Sprite* GameCard::addMark(const char* file) {
    engine::Sprite* mark = engine::Sprite::create(file);
    SpriteUtility::sizeSprite(mark, mTopSprite->getContentSize());
    mark->setAnchorPoint(mTopSprite->getAnchorPoint());
    mGameScene->addCardNode(CardTable::CardLayer::Pictures, mark);
    mark->setPosition(mTopSprite->getPosition());
    mark->setVisible(false);
    return mark;
}

void GameCard::loadTouchCard(const engine::Point& point, const engine::Size& size) {
    loadCard(point, size);
    if (mTopSprite == nullptr) {
        return;
    }
    mTopSprite->setVisible(false);
    mGameScene->addTouchCard(this);
    mYesSprite = addMark("yes.png");
    mNoSprite = addMark("no.png");
}

void GameCard::loadUntouchCard(const engine::Point& point, const engine::Size& size) {
    loadCard(point, size);
    if (mBackSprite != nullptr) {
        mBackSprite->setVisible(false);
    }
}

void GameCard::unloadScene() {}

void GameCard::reset() {
    if (mGameScene != nullptr) {
        mGameScene->removeTouchCard(this);
    }
    removeAllChildrenWithCleanup(true);
    mRotating = false;
}

void GameCard::checkCard(engine::Ref* /*sender*/) {
    if (mGameScene != nullptr && mGameScene->getGameStatus() == StatusPlaying && mTurnedUp && !mRotating) {
        mGameScene->checkTappedCard(this);
    }
}

void GameCard::rotateSprite(engine::Sprite* shown, engine::Sprite* hidden, float angleZ, float deltaAngleZ,
                            engine::SEL_CallFuncN callback) {
    if (shown == nullptr || hidden == nullptr) {
        // A card that was never laid out has nothing to turn: its turn is over at once.
        (this->*callback)(shown);
        return;
    }
    auto* done = engine::CallFunc::create(this, callback);
    shown->setVisible(true);
    hidden->setVisible(false);
    if (SettingsManager::reducedMotion()) {
        // The same half-turns in time, as a fade: the face going away fades out, the face
        // coming fades in. The hidden one is whole again for whatever shows it next.
        const bool goingAway = deltaAngleZ > 0.0f;
        hidden->setOpacity(255);
        shown->setOpacity(goingAway ? 255 : 0);
        shown->runAction(engine::Sequence::createWithTwoActions(Fade::create(kHalfTurn, goingAway ? 0 : 255), done));
        return;
    }
    auto* orbit = engine::OrbitCamera::create(kHalfTurn, 1.0f, 0.0f, angleZ, deltaAngleZ, 0.0f, 0.0f);
    shown->runAction(engine::Sequence::createWithTwoActions(orbit, done));
}

void GameCard::rotateTop() {
    if (mTurnedUp) {
        return;
    }
    if (mGameScene != nullptr && mGameScene->getGameStatus() == StatusPlaying) {
        SoundManager::playSound(SoundManager::kPressCard);
    }
    mTurnedUp = true;
    mRotating = true;
    rotateSprite(mBackSprite, mTopSprite, 0.0f, 90.0f, callfuncN_selector(GameCard::topCompleted));
}

void GameCard::topCompleted(engine::Node* /*sender*/) {
    rotateSprite(mTopSprite, mBackSprite, 90.0f, -90.0f, callfuncN_selector(GameCard::completeRotation));
}

void GameCard::completeRotation(engine::Node* /*sender*/) { mRotating = false; }

void GameCard::rotateBack() {
    rotateSprite(mTopSprite, mBackSprite, 0.0f, 90.0f, callfuncN_selector(GameCard::backCompleted));
}

void GameCard::backCompleted(engine::Node* /*sender*/) {
    rotateSprite(mBackSprite, mTopSprite, 90.0f, -90.0f, callfuncN_selector(GameCard::activateItem));
}

void GameCard::activateItem(engine::Node* /*sender*/) { mTurnedUp = false; }

void GameCard::showResult(bool right) {
    engine::Sprite* mark = right ? mYesSprite : mNoSprite;
    if (mark != nullptr) {
        mark->setVisible(true);
        if (mTopSprite != nullptr) {
            mTopSprite->setVisible(false);
        }
    }
    if (right) {
        showParticle();
    }
}

void GameCard::showParticle() {
    SoundManager::playSound(SoundManager::kFound);
    if (SettingsManager::reducedMotion()) {
        showGlow();
        return;
    }
    const engine::Size& size = getContentSize();
    auto* particle = engine::ParticleSystem::create(static_cast<unsigned>(GlobalUtility::applyDimension(kParticles)));
    if (particle == nullptr) {
        return;
    }
    particle->setTexture(engine::TextureCache::getInstance()->addImage("fire.png"));
    particle->setEmissionRate(kEmissionRate);
    particle->setDuration(1.0f);
    particle->setAutoRemoveOnFinish(true);
    particle->setEmitterMode(engine::ParticleSystem::Mode::Radius);
    particle->setStartRadius(size.width * 0.5f);
    particle->setStartRadiusVar(0.0f);
    particle->setEndRadius(size.width * 0.5f);
    particle->setEndRadiusVar(0.0f);
    particle->setRotatePerSecond(0.0f);
    particle->setRotatePerSecondVar(0.0f);
    particle->setAngle(90.0f);
    particle->setAngleVar(360.0f);
    particle->setLife(1.0f);
    particle->setLifeVar(0.5f);
    particle->setStartSize(GlobalUtility::applyDimension(kParticleSize));
    particle->setStartSizeVar(GlobalUtility::applyDimension(kParticleSize));
    particle->setEndSize(engine::ParticleSystem::kStartSizeEqualToEndSize);
    particle->setStartColor({1.0f, 1.0f, 0.0f, 0.6f});
    particle->setStartColorVar({0.0f, 0.0f, 0.0f, 0.0f});
    particle->setEndColor({0.0f, 0.0f, 0.0f, 1.0f});
    particle->setEndColorVar({0.0f, 0.0f, 0.0f, 0.0f});
    particle->setBlendAdditive(true);
    const engine::Point& position = getPosition();
    particle->setPosition(position.x + size.width * 0.5f, position.y + size.height * 0.5f);
    particle->setPosVar({0.0f, 0.0f});
    mParticle = particle;
    if (mGameScene != nullptr) {
        mGameScene->addCardNode(CardTable::CardLayer::Bursts, particle);
    }
}

void GameCard::showGlow() {
    const engine::Size& size = getContentSize();
    engine::Sprite* glow = engine::Sprite::create("fire.png");
    const engine::Size picture = glow->getContentSize();
    if (picture.width > 0.0f && picture.height > 0.0f) {
        glow->setScaleX(size.width * kGlowScale / picture.width);
        glow->setScaleY(size.height * kGlowScale / picture.height);
    }
    glow->setAnchorPoint({0.5f, 0.5f});
    const engine::Point& position = getPosition();
    glow->setPosition(position.x + size.width * 0.5f, position.y + size.height * 0.5f);
    glow->setBlendAdditive(true);
    glow->setColor({255, 230, 80});
    glow->setOpacity(0);
    // Faded out, it stays in the effects layer, unseen, until the next level clears the layer.
    glow->runAction(
        engine::Sequence::createWithTwoActions(Fade::create(kGlowRise, kGlowOpacity), Fade::create(kGlowFall, 0)));
    mGlow = glow;
    if (mGameScene != nullptr) {
        mGameScene->addCardNode(CardTable::CardLayer::Bursts, glow);
    }
}

bool GameCard::sameFace(const engine::Ref* other) const {
    if (other == this) {
        return true;
    }
    const auto* card = dynamic_cast<const GameCard*>(other);
    return card != nullptr && card->mTop == mTop;
}

engine::Ref* GameCard::copyCard(engine::Zone* zone) {
    if (zone != nullptr && zone->mCopyObject != nullptr) {
        return zone->mCopyObject;
    }
    const float width = getContentSize().width;
    // Truncated; a negative or non-finite width has no whole size and gives 0.
    const unsigned side = width >= 0.0f && width < 4294967296.0f ? static_cast<unsigned>(width) : 0U;
    return create(mGameScene, side, mTop, mBack);
}
