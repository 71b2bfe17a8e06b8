/*
 * Runs one level after another on a single layer, from setting the layer up to leaving for the
 * main menu. create builds the child layers, dialogs and top bar through init and then calls
 * startLevel, which clears the old board, loads a level and leaves it in preview. The first touch
 * or key leads to startGame, and tapped cards then pass through checkTappedCard to PairResult.
 * mGameStatus decides what a touch means; once mLeaving is set, the touch, key and level-start
 * entries do nothing.
 */
#include "game/GameScene.h"

#include <cstdio>

#include "cards/Button.h"
#include "cards/GameCard.h"
#include "cards/SpriteUtility.h"
#include "cards/TiledSpriteButton.h"
#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "common/LocalizedString.h"
#include "common/ResourceContainer.h"
#include "common/ResourceItem.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameType.h"
#include "game/PairResult.h"
#include "game/ResultListener.h"
#include "levels/Level.h"
#include "levels/LevelLoader.h"
#include "menus/MenuManager.h"

namespace {
constexpr float kLabelFontSize = 10.0f;
constexpr float kLabelMargin = 0.3f;    // of the pause button's width
constexpr float kTimeLabelGap = 2.5f;   // margins between the time label and the pause button
constexpr float kTaskBandShare = 0.2f;  // of the screen below the top bar and above the banner
constexpr int kPauseColumns = 2;        // normal and pressed look side by side
constexpr int kPauseRows = 1;

// A scene without a game type is treated as challenge mode.
ModeType modeOf(GameType* type) { return type != nullptr ? type->getModeType() : ModeChallenge; }

// The localized name of a practice difficulty.
const char* practiceName(PracticeType type) {
    switch (type) {
        case PracticeNormal:
            return localizedString("practice.normal");
        case PracticeHard:
            return localizedString("practice.hard");
        default:
            return localizedString("practice.easy");
    }
}
}  // namespace

// The layer arrives with its first level already started, so startLevel and all it calls run
// before the layer has a parent.
engine::Scene* GameScene::scene(GameType* gameType) {
    engine::Scene* scene = engine::Scene::create();
    GameScene* layer = create(gameType);
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create(GameType* gameType) {
    auto* scene = new GameScene();
    GameScene* created = engine::autoreleasedOrNull(scene, scene->init(gameType));
    // The level starts only after a successful init, because it needs the child layers, the bound
    // result listener and the pause button's height.
    if (created != nullptr) {
        created->startLevel();
    }
    return created;
}

bool GameScene::init(GameType* gameType) {
    if (!Scene::init()) {
        return false;
    }
    setKeypadEnabled(true);
    setTouchEnabled(true);
    // The child layers come first: addChildByTag silently drops a node whose layer does not exist,
    // so a background or top bar built earlier would never appear.
    initComponentsGameScene();
    // Has to precede initTopContent, which creates the time label only when the game type says
    // challenge.
    setGameType(gameType);
    mNextLevelId = 0;
    mActive = true;

    MenuManager::initialize(this);
    ResultListener::initialize(this);
    PairResult::initialize();

    initBackground();
    initTopContent();
    initHint();
    // Comes after initTopContent because the pause button's height is subtracted from the band.
    measureTaskBand();
    return true;
}

void GameScene::initBackground() {
    engine::Sprite* background = engine::Sprite::create("game_background.png");
    SpriteUtility::coverBox(background, GlobalUtility::screenSize());
    addChildByTag(kBackgroundLayer, background);
}

void GameScene::measureTaskBand() {
    // Zero stands for not measured yet. On a screen 800 high with a button of 60 and a banner of
    // 50, the band becomes (800 - 60 - 50) * 0.2 = 138.
    if (mTaskCardHeight == 0.0f) {
        const float ph = mPauseButton != nullptr ? mPauseButton->getContentSize().height : 0.0f;
        mTaskCardHeight = (GlobalUtility::screenHeight() - ph - GlobalUtility::heightAds()) * kTaskBandShare;
    }
}

void GameScene::layOutAgain() {
    // The dialog whose entry started this level is closed here; its own closing then finds
    // none shown. The old dialogs live until the frame ends: that entry is still running.
    while (MenuManager::shownMenu() != MenuManager::kNoMenu) {
        MenuManager::hideMenu();
    }
    MenuManager::rebuild();
    MenuManager::initialize(this);

    getChildByTag(kBackgroundLayer)->removeAllChildrenWithCleanup(true);
    initBackground();

    // Cleaned up: the clock's pulse must not go on acting on a label no longer shown.
    if (mPauseButton != nullptr) {
        unregisterTouchArea(mPauseButton);
    }
    getChildByTag(kTopLayer)->removeAllChildrenWithCleanup(true);
    // These pointers hold no reference, so they are cleared once the layer has let the widgets go.
    // initTopContent does not set each of them again: in practice mode the time label stays null.
    mPauseButton = nullptr;
    mLevelLabel = nullptr;
    mTimeLabel = nullptr;
    mHintLabel = nullptr;
    initTopContent();
    initHint();
    // Zero makes measureTaskBand compute again; otherwise the height for the old shape would be
    // kept.
    mTaskCardHeight = 0.0f;
    measureTaskBand();
}

GameScene::~GameScene() {
    // Covers a scene destroyed without cleanup. After cleanup the members are null, so nothing is
    // released twice.
    releaseBoard();
    if (mGameType != nullptr) {
        mGameType->release();
    }
    // The listener may already be bound to a newer scene, whose init ran while this one was still
    // alive; ending it then would cut off that scene.
    if (ResultListener::boundScene() == this) {
        ResultListener::destroy();  // a listener never outlives its scene
    }
}

void GameScene::initComponentsGameScene() {
    // Relies on the tags being consecutive; a tag outside this range gets no layer.
    for (int tag = kBackgroundLayer; tag <= kMenuLayer; ++tag) {
        addChild(engine::Node::create(), tag, tag);
    }
}

void GameScene::initTopContent() {
    const float width = GlobalUtility::screenWidth();
    const float height = GlobalUtility::screenHeight();
    ResourceItem* pause = ResourceContainer::resourceById(ResourceContainer::kPause);
    mPauseButton = TiledSpriteButton::create(pause != nullptr ? pause->getName() : "pause.png", kPauseColumns,
                                             kPauseRows, pause != nullptr ? pause->getSize() : engine::Size(), this,
                                             menu_selector(GameScene::pauseMenu));
    engine::Size button;
    if (mPauseButton != nullptr) {
        button = mPauseButton->getContentSize();
        mPauseButton->setPosition(width - button.width, height - button.height);
        registerTouchArea(mPauseButton);
        addChildByTag(kTopLayer, mPauseButton);
    }
    const float fontSize = GlobalUtility::applyDimension(kLabelFontSize);
    // Without a pause button the size is zero, and so is the margin.
    const float margin = kLabelMargin * button.width;
    mLevelLabel = FontUtility::getLabel("level.id", fontSize);
    if (mLevelLabel != nullptr) {
        mLevelLabel->setPosition(margin, height - margin - mLevelLabel->getContentSize().height);
        addChildByTag(kTopLayer, mLevelLabel);
    }
    if (modeOf(mGameType) == ModeChallenge) {
        mTimeLabel = FontUtility::getLabel("time", fontSize);
        if (mTimeLabel != nullptr) {
            const float y = mLevelLabel != nullptr ? mLevelLabel->getPosition().y
                                                   : height - margin - mTimeLabel->getContentSize().height;
            // With a screen 480 wide and a button 60 wide, the margin is 18 and the gap 2.5 * 18 =
            // 45, so x is 375 less the label's own width.
            mTimeLabel->setPosition(width - button.width - kTimeLabelGap * margin - mTimeLabel->getContentSize().width,
                                    y);
            // Read while the label is new, before the warning colour of the last seconds can be
            // set on it.
            mTimeColor = mTimeLabel->getColor();
            addChildByTag(kTopLayer, mTimeLabel);
        }
    }
}

void GameScene::activateDelegates() {
    // Leaving is final: without this check a late call would put the scene back into the touch
    // dispatcher and resume its timers.
    if (mLeaving) {
        return;
    }
    setActive(true);
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    engine::Director::getInstance()->getKeyboardNavigator()->addDelegate(this);
    resumeSchedulerAndActions();
}

void GameScene::deactivateDelegates() {
    setActive(false);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    engine::Director::getInstance()->getKeyboardNavigator()->removeDelegate(this);
    // Leaving the dispatcher drops the touch in progress: its end will never come, so a touch
    // that was about to start play is gone, and the next one is the first again.
    if (mGameStatus == StatusStarting) {
        mGameStatus = StatusPreview;
    }
    // An area held down by that touch is let go, as if the finger had left it (no touch: none
    // lies inside), so the pause button does not stay pressed.
    if (mCurrentArea != nullptr) {
        mCurrentArea->cancel(nullptr);
        mCurrentArea = nullptr;
    }
    // Halts the scene's own timers and actions as well, so the clock and a pending end-of-level
    // wait stand still until activateDelegates resumes them.
    pauseSchedulerAndActions();
}

void GameScene::registerWithTouchDispatcher() { activateDelegates(); }

void GameScene::addChildByTag(int tag, engine::Node* node) {
    engine::Node* layer = getChildByTag(tag);
    if (layer != nullptr && node != nullptr) {
        layer->addChild(node, 0);
    }
}

void GameScene::addCardNode(CardLayer layer, engine::Node* node) {
    addChildByTag(layer == CardLayer::Pictures ? kCardLayer : kParticleLayer, node);
}

void GameScene::addTouchCard(GameCard* card) { registerTouchArea(card); }

void GameScene::removeTouchCard(GameCard* card) { unregisterTouchArea(card); }

void GameScene::checkTappedCard(GameCard* card) { PairResult::checkResult(card); }

void GameScene::clearChildByTag(int tag) {
    engine::Node* layer = getChildByTag(tag);
    if (layer != nullptr) {
        layer->removeAllChildrenWithCleanup(false);
    }
}

void GameScene::startLevel() {
    // A late request for another level must not load a board and restart the clock in a scene that
    // is being left.
    if (mLeaving) {
        return;
    }
    mGameStatus = StatusPreview;
    mLevelComplete = false;
    mLevelOutcome = OutcomeNone;
    mTaskRowCovered = false;
    // The previous level's two-second wait must not end in this one.
    stopAllActions();
    // updateTime starts the tick again for a challenge level; a practice level goes on without
    // one.
    scheduleTimer(false);
    if (mLevel != nullptr) {
        mLevel->reset();
        mLevel->release();
        mLevel = nullptr;
    }
    PairResult::reset();
    clearChildByTag(kCardLayer);
    clearChildByTag(kParticleLayer);
    // Asked when the old board is gone and the new one not yet built, so the coming level is
    // measured for the new shape only.
    if (GlobalUtility::takeNewShape()) {
        layOutAgain();
    }
    updateLevelScene();
    ResultListener::reset();
    SoundManager::playSound(SoundManager::kLevelStart);
}

void GameScene::updateLevelScene() {
    const ModeType mode = modeOf(mGameType);
    const PracticeType practice = mGameType != nullptr ? mGameType->getPracticeType() : PracticeEasy;
    // In practice the numeric value of the difficulty serves as the level number.
    const std::uint32_t number = mode == ModeChallenge ? mNextLevelId : static_cast<std::uint32_t>(practice);
    Level* level = LevelLoader::parse(mode, number);
    // The loader may return null; the scene then shows no level, and the code below falls back to
    // defaults.
    engine::setRetained(mLevel, level);
    if (mLevel != nullptr) {
        mLevel->init(this);
    }
    // The hint line takes its height from the top of the grid's band.
    const float ph = mPauseButton != nullptr ? mPauseButton->getContentSize().height : 0.0f;
    initScene(mLevel, ph + startHints(), GlobalUtility::heightAds(), mTaskCardHeight);
    // Follows initScene because the task row is made from copies of the grid's cards.
    initTask();

    if (mode == ModeChallenge) {
        // Large enough for any 32-bit int: at most eleven characters and the terminator.
        char levelNumber[16] = "";
        // Ids count from 0 but the bar counts from 1, so id 0 is shown as 1. Without a level the
        // requested id is used.
        const std::uint32_t shown = (mLevel != nullptr ? mLevel->getId() : mNextLevelId) + 1;
        std::snprintf(levelNumber, sizeof levelNumber, "%i", static_cast<int>(shown));
        // Has to be set before updateTime, which shows this value.
        mCountTime = mLevel != nullptr ? mLevel->getTime() : 0;
        updateTime();
        FontUtility::updateLabel(mLevelLabel, "level.id", levelNumber);
    } else if (mLevelLabel != nullptr) {
        // Practice has no numbered levels: the bar names the difficulty alone ("Hard", not
        // "Level Hard").
        mLevelLabel->setString(practiceName(practice));
    }
}

void GameScene::startGame() {
    if (mTaskList != nullptr) {
        for (engine::Ref* object : *mTaskList) {
            if (auto* card = dynamic_cast<GameCard*>(object)) {
                card->rotateBack();
            }
        }
    }
    // Without a level there is no grid to turn, but the status below still changes to playing.
    if (engine::Array* cards = mLevel != nullptr ? mLevel->getCards() : nullptr) {
        for (engine::Ref* object : *cards) {
            if (auto* card = dynamic_cast<GameCard*>(object)) {
                card->rotateTop();
            }
        }
    }
    setGameStatus(StatusPlaying);
    showHint("hint.order");
}

bool GameScene::touchBegan(engine::Touch* touch) {
    if (mLeaving) {
        return false;
    }
    // The base class goes first so that currentArea names the area under this finger, which the
    // pause button test depends on.
    const bool claimed = Scene::touchBegan(touch);
    const bool onPauseButton = mPauseButton != nullptr && currentArea() == mPauseButton;
    if (onPauseButton || mGameStatus != StatusPreview) {
        return claimed;
    }
    // Wherever it lies, this touch starts the game when it ends.
    mGameStatus = StatusStarting;
    // Claimed even over empty space: play starts in touchEnded, which needs the end of this touch
    // to be delivered here.
    return true;
}

void GameScene::touchEnded(engine::Touch* touch) {
    if (mLeaving) {
        return;
    }
    if (mGameStatus == StatusStarting) {
        mCurrentArea = nullptr;  // the card under the finger is not tapped
        startGame();
        return;
    }
    Scene::touchEnded(touch);
}

bool GameScene::keyPressed(engine::backend::Key key) {
    // mActive is false after deactivateDelegates, so a key cannot start play then. While a finger
    // that began in the preview is still down, the status is already StatusStarting and the key is
    // left alone too.
    if (mLeaving || !mActive || mGameStatus != StatusPreview) {
        return false;
    }
    // As a touch on empty space would: down starts, up turns the rows.
    mGameStatus = StatusStarting;
    mCurrentArea = nullptr;
    startGame();
    return key == engine::backend::Key::Activate;
}

void GameScene::keyBackClicked() {
    if (mLeaving) {
        return;
    }
    SoundManager::press();
    gameMenu();
}

void GameScene::keyEscapeClicked() {
    if (mLeaving) {
        return;
    }
    const std::uint32_t shown = MenuManager::shownMenu();
    if (shown == MenuManager::kNoMenu) {
        SoundManager::press();
        pauseMenu();
    } else if (shown == MenuManager::kPauseMenu) {
        SoundManager::press();
        MenuManager::hideMenu();
    } else {
        keyBackClicked();
    }
}

void GameScene::pauseMenu(engine::Ref* /*sender*/) {
    if (!mLeaving) {
        MenuManager::showMenu(MenuManager::kPauseMenu);
    }
}

void GameScene::gameMenu() {
    if (mLeaving) {
        return;
    }
    // Sets mLeaving before the scene is replaced, so a second call in the same frame returns above
    // and does not replace it again.
    leave();
    engine::Director::getInstance()->replaceScene(MenuManager::mainMenuScene());
}

void GameScene::leave() {
    mLeaving = true;
    scheduleTimer(false);
    stopAllActions();
    setActive(false);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

// Called by cleanup and again by the destructor; nulling both pointers makes the second call do
// nothing.
void GameScene::releaseBoard() {
    if (mLevel != nullptr) {
        mLevel->reset();
        mLevel->release();
        mLevel = nullptr;
    }
    if (mTaskList != nullptr) {
        // Emptied before the release, so the cards are let go even if something else still holds
        // the array.
        mTaskList->removeAllObjects();
        mTaskList->release();
        mTaskList = nullptr;
    }
}

void GameScene::cleanup() {
    mLeaving = true;  // nothing that is still queued may act on a scene that has ended
    engine::Director::getInstance()->getKeyboardNavigator()->removeDelegate(this);
    // The checker is reached through static calls and is not owned by the scene, so it is reset
    // while the scene's cards are still held.
    PairResult::reset();
    clearChildByTag(kBackgroundLayer);
    if (mLevel != nullptr) {
        // releaseBoard resets the level once more further down, so Level::reset has to tolerate a
        // second call.
        mLevel->reset();
    }
    if (mPauseButton != nullptr) {
        // Done before the children are removed: the top layer owns the button, and the removal may
        // destroy it.
        unregisterTouchArea(mPauseButton);
    }
    removeAllChildrenWithCleanup(false);
    mPauseButton = nullptr;
    mLevelLabel = nullptr;
    mTimeLabel = nullptr;
    releaseBoard();
    if (mGameType != nullptr) {
        mGameType->release();
        mGameType = nullptr;
    }
    if (ResultListener::boundScene() == this) {
        ResultListener::destroy();
    }
    Scene::cleanup();
}

Level* GameScene::getLevel() { return mLevel; }
// Stores the pointer without retaining it or releasing the old one. Since releaseBoard releases
// whatever is stored, the caller hands over a reference of its own.
void GameScene::setLevel(Level* level) { mLevel = level; }
std::uint32_t GameScene::getNextLevelId() { return mNextLevelId; }
void GameScene::setNextLevelId(std::uint32_t id) { mNextLevelId = id; }
std::uint32_t GameScene::getLevelScore() { return mLevelScore; }
void GameScene::setLevelScore(std::uint32_t score) { mLevelScore = score; }
std::uint32_t GameScene::getTotalScore() { return mTotalScore; }
void GameScene::setTotalScore(std::uint32_t score) { mTotalScore = score; }
engine::Array* GameScene::getTaskList() { return mTaskList; }
// Takes over a reference in the same way as setLevel; null is allowed and means no task row.
void GameScene::setTaskList(engine::Array* taskList) { mTaskList = taskList; }
GameStatus GameScene::getGameStatus() { return mGameStatus; }
void GameScene::setGameStatus(GameStatus status) { mGameStatus = status; }
bool GameScene::getActive() { return mActive; }
void GameScene::setActive(bool active) { mActive = active; }
GameType* GameScene::getGameType() { return mGameType; }

// Retains the new game type, which cleanup or the destructor later releases.
void GameScene::setGameType(GameType* gameType) { engine::setRetained(mGameType, gameType); }
