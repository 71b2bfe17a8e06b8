/*
 * Lays out a card's pictures in its table's layers, turns them over and shows the result of a
 * check. loadCard makes the sprites the other methods work on, so a card needs its table before it
 * is laid out. A turn is a chain of callbacks: rotateTop sends the back through rotateSprite to
 * topCompleted, which sends the face to completeRotation; rotateBack runs the same way to
 * activateItem. The flags mTurnedUp and mRotating, changed along the way, decide whether a tap
 * reaches the table.
 */
#include "cards/GameCard.h"

#include "cards/CardTable.h"
#include "cards/SpriteUtility.h"
#include "common/GlobalUtility.h"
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
    // sizeSprite puts the anchor at (0, 0), so sizing has to come before the anchor is set below.
    SpriteUtility::sizeSprite(mTopSprite, size);
    SpriteUtility::sizeSprite(mBackSprite, size);
    // The content size is now the square while the picture keeps its own size and is scaled:
    // this anchor is the centre of a picture of the back's pixel size, so both turn about it.
    const float scaleX = mBackSprite->getScaleX();
    const float scaleY = mBackSprite->getScaleY();
    // A picture 200 wide shown at 100 has scale 0.5 and so anchor 0.5 / 0.5 = 1.0; times the
    // content width of 100 that is 100, the middle of the unscaled picture. A scale of 0 falls
    // back to 0.5 instead of dividing by zero.
    const engine::Point anchor(scaleX != 0.0f ? 0.5f / scaleX : 0.5f, scaleY != 0.0f ? 0.5f / scaleY : 0.5f);
    mTopSprite->setAnchorPoint(anchor);
    mBackSprite->setAnchorPoint(anchor);
    const engine::Point centre(point.x + size.width * 0.5f, point.y + size.height * 0.5f);
    mTopSprite->setPosition(centre);
    mBackSprite->setPosition(centre);
}

// Needs mTopSprite and the table, so loadCard must have run. The face's content size is by then
// the card's size, and its anchor is copied after sizeSprite, which would reset it.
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
    // On a new card without a table loadCard made no sprites, and the calls below would go through
    // a null table.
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
    // Called whichever way the card was laid out, so the table must accept a card that never
    // joined its touch areas.
    if (mGameScene != nullptr) {
        mGameScene->removeTouchCard(this);
    }
    removeAllChildrenWithCleanup(true);
    mRotating = false;
}

void GameCard::checkCard(engine::Ref* /*sender*/) {
    // mTurnedUp is set when the turn starts, so mRotating is needed to hold taps back until the
    // face has come round.
    if (mGameScene != nullptr && mGameScene->getGameStatus() == StatusPlaying && mTurnedUp && !mRotating) {
        mGameScene->checkTappedCard(this);
    }
}

void GameCard::rotateSprite(engine::Sprite* shown, engine::Sprite* hidden, float angleZ, float deltaAngleZ,
                            engine::SEL_CallFuncN callback) {
    // The callbacks used here ignore their sender, so it may be null. Both halves then finish
    // inside the first call: rotateTop returns with mTurnedUp true and mRotating false.
    if (shown == nullptr || hidden == nullptr) {
        // A card that was never laid out has nothing to turn: its turn is over at once.
        (this->*callback)(shown);
        return;
    }
    auto* orbit = engine::OrbitCamera::create(kHalfTurn, 1.0f, 0.0f, angleZ, deltaAngleZ, 0.0f, 0.0f);
    auto* done = engine::CallFunc::create(this, callback);
    // The pictures are swapped before the orbit starts; the second half begins at 90 degrees,
    // edge-on, so the change between them does not show.
    shown->setVisible(true);
    hidden->setVisible(false);
    shown->runAction(engine::Sequence::createWithTwoActions(orbit, done));
}

void GameCard::rotateTop() {
    // This also ignores a call made while the card is turning back, since mTurnedUp stays true
    // until activateItem.
    if (mTurnedUp) {
        return;
    }
    if (mGameScene != nullptr && mGameScene->getGameStatus() == StatusPlaying) {
        SoundManager::playSound(SoundManager::kPressCard);
    }
    // Both flags must be set before rotateSprite: without sprites it runs through to
    // completeRotation at once, and setting mRotating afterwards would leave it true.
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
    // Task-row cards were given no marks, so the pointer is null and their face stays visible.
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
    // Equal start and end radii, without variance or rotation, keep the particles on a circle of
    // half the card's width: radius 40 for a card 80 wide. The angle variance of 360 spreads them
    // right round it.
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
    // Yellow fades to black, which adds nothing under additive blending, so the sparks die away.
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

bool GameCard::sameFace(const engine::Ref* other) const {
    if (other == this) {
        return true;
    }
    // The cast gives null for null and for objects of another type, and both compare unequal.
    // Back, size and turn state do not count.
    const auto* card = dynamic_cast<const GameCard*>(other);
    return card != nullptr && card->mTop == mTop;
}

engine::Ref* GameCard::copyCard(engine::Zone* zone) {
    if (zone != nullptr && zone->mCopyObject != nullptr) {
        return zone->mCopyObject;
    }
    // Converting a float outside the range of unsigned is undefined in C++, hence the bounds: a
    // width of 63.9 gives 63, and NaN fails the comparisons.
    const float width = getContentSize().width;
    // Truncated; a negative or non-finite width has no whole size and gives 0.
    const unsigned side = width >= 0.0f && width < 4294967296.0f ? static_cast<unsigned>(width) : 0U;
    return create(mGameScene, side, mTop, mBack);
}
