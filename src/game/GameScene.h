#pragma once
// The layer on which levels are played. It stacks five empty child layers (background, card
// effects, cards, top bar, menu overlay; a higher tag draws above a lower one), shows a top bar
// with the pause button, the level and (in challenge mode) the clock, and runs levels one after
// another in the same layer: each is loaded from its file, laid out as a grid with a task row
// below it, memorised in the preview, started by the first touch and played tap by tap.
//
// The board layout (GameSceneBoard.cpp), the clock, scores and level flow (GameSceneFlow.cpp)
// and what the scene tells the player beyond the board (GameSceneGuide.cpp: the first-run
// hints, the clock's last seconds, the task row under the pause dialog and after a time-out)
// are operations of this class too. The cards, the task checker and the dialogs drive the
// scene through the operations below.
//
// A scene that is being left for the main menu does nothing more: its clock and its pending
// waits stop at once, since the director still steps the timers and actions of a replaced scene
// in the frame in which it is replaced.

#include <cstdint>

#include "cards/CardTable.h"
#include "common/GameEnums.h"
#include "engine/core/Types.h"
#include "engine/scene/KeyboardNavigator.h"
#include "game/Scene.h"

namespace engine {
class Array;
class Label;
class Node;
class Scene;
}  // namespace engine
class GameType;
class Level;
class TiledSpriteButton;

class GameScene : public Scene, public engine::KeyboardDelegate, public CardTable {
public:
    // Tags (and z-orders) of the child layers.
    static constexpr int kBackgroundLayer = 0;
    static constexpr int kParticleLayer = 1;
    static constexpr int kCardLayer = 2;
    static constexpr int kTopLayer = 3;
    static constexpr int kMenuLayer = 4;

    // Seconds between a level's last tap and its dialog.
    static constexpr float kEndOfLevelWait = 2.0f;
    // From this many seconds left down to zero the clock is red and pulses at every tick.
    static constexpr std::uint32_t kClockWarning = 5;
    static constexpr engine::ColorRGB kClockWarningColor{255, 64, 48};

    // Board layout, shared by every game scene. The gap between cards in whole points and the
    // side of a grid card, recomputed at every level start; the height of the task-row band,
    // computed by the first game scene of the process and kept until the screen takes a new shape.
    static std::uint32_t mSepPx;
    static float mSizeSprite;
    static float mTaskCardHeight;

    // An engine scene holding a new game scene layer, for the director to replace the running
    // scene with; null when the layer cannot be set up.
    static engine::Scene* scene(GameType* gameType);
    // Autoreleased, with its first level started; null when the layer cannot be set up.
    static GameScene* create(GameType* gameType);
    using Scene::init;
    bool init(GameType* gameType);
    ~GameScene() override;

    void activateDelegates() override;
    void deactivateDelegates() override;

    virtual Level* getLevel();
    virtual void setLevel(Level* level);
    virtual std::uint32_t getNextLevelId();
    virtual void setNextLevelId(std::uint32_t id);
    virtual std::uint32_t getLevelScore();
    virtual void setLevelScore(std::uint32_t score);
    virtual std::uint32_t getTotalScore();
    virtual void setTotalScore(std::uint32_t score);
    virtual engine::Array* getTaskList();
    virtual void setTaskList(engine::Array* taskList);
    GameStatus getGameStatus() override;
    virtual void setGameStatus(GameStatus status);
    virtual bool getActive();
    virtual void setActive(bool active);
    virtual GameType* getGameType();
    // Gives up the previous game type and keeps a reference to the new one.
    virtual void setGameType(GameType* gameType);
    // In every status, also under a dialog: the button sound, then the main menu.
    void keyBackClicked() override;
    // Escape, the desktop's pause key: in a level the pause dialog, in the pause dialog back to
    // the level; under any other dialog it is the back key.
    void keyEscapeClicked() override;

    // Releases what the scene holds and ends its result listener.
    void cleanup() override;
    // The first touch of a preview starts play wherever it lies (except on the pause button)
    // and is no tap; otherwise touches go to the touch areas.
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    // Switching on happens when the layer enters the stage.
    void registerWithTouchDispatcher() override;
    // Playing by keys: in the preview, the first key is the touch that starts play (Enter or
    // Space is used up by it; an arrow goes on to show the highlight).
    bool keyPressed(engine::backend::Key key) override;

    // Adds the node to the child layer of that tag (z-order 0, no tag of its own).
    void addChildByTag(int tag, engine::Node* node);
    // The table its cards are played on: their pictures in the card layer, their bursts in the
    // particle layer, their touch areas here, and a tapped card to the task checker.
    void addCardNode(CardLayer layer, engine::Node* node) override;
    void addTouchCard(GameCard* card) override;
    void removeTouchCard(GameCard* card) override;
    void checkTappedCard(GameCard* card) override;
    // Takes every node out of the child layer of that tag, without cleanup.
    void clearChildByTag(int tag);

    // The level named by the game type and mNextLevelId, in its preview. Drops whatever the
    // previous level left pending. A new screen shape offered meanwhile (a page turned during
    // the level before) is taken here: the scene, its dialogs and the level are laid out for it.
    void startLevel();
    // Out of the preview: the task row turns face down, the grid face up, and taps count.
    void startGame();
    // The pause button's callback: the pause dialog.
    void pauseMenu(engine::Ref* sender = nullptr);
    // Leaves for the main menu.
    void gameMenu();
    // Whether the scene is being left for the main menu.
    bool isLeaving() const { return mLeaving; }

    // --- board layout ---
    // Places the level's grid cards in the band between the task row and the top bar: square
    // cells as large as the band allows, a tenth of a cell between them.
    static void initScene(Level* level, float topHeight, float bannerHeight, float taskHeight);
    // Builds the task row from copies of the first cards of a fresh order of the grid.
    void initTask();
    // The card size and gap of initScene for a grid band of that height, placing nothing.
    static void initScaleByCols(std::uint32_t cols, std::uint32_t rows, float height);

    // --- clock, scores and level flow ---
    // The one-second tick on or off.
    void scheduleTimer(bool on);
    // One tick: a second less, never below zero; at zero the level is lost, unless it is won.
    void countDown(float dt = 0.0f);
    // Shows that many seconds on the time label, as minutes : seconds.
    void timeFormatted(std::uint32_t seconds);
    // Shows mCountTime and starts the tick afresh, so the next one comes a full second later.
    void updateTime();
    // After a correct tap: the level's bonus seconds (challenge only).
    void increaseCountTime();
    // The last task card was found: the level-complete dialog after the wait.
    void gameComplete();
    void showGameCompleteMenu();
    // Scores a won challenge level: ten points per second left, added to the total and handed
    // to the leaderboard.
    void calculateScore();
    // Whether another challenge level follows; if so, it becomes the next one.
    bool hasNextLevel();
    // A wrong tap: the game-over dialog (practice: the chooser) after the wait.
    void gameError();
    void showGameOverMenu();
    // The dialogs' entries.
    void nextLevel();
    void replay();
    void playAgain();

    // --- what the player is told ---
    // Under the pause dialog in a preview the task row lies face down, so that a pause is no
    // free time to study it; it lies face up again when play goes on. At once, with no turn:
    // the row is back before the next touch can start play.
    void coverTaskRow(bool covered);
    // After a time-out: the task cards not found yet turn face up, to show what was missed.
    void revealTaskRow();
    // The hint line under the top bar (null without a font); shown only until a level is won.
    engine::Label* getHintLabel() const { return mHintLabel; }
    // How the current level ended; OutcomeNone while it runs.
    LevelOutcome getLevelOutcome() const { return mLevelOutcome; }

    // Seconds left on the clock.
    std::uint32_t getCountTime() const { return mCountTime; }
    // Whether the current level's last task card has been found.
    bool isLevelComplete() const { return mLevelComplete; }
    TiledSpriteButton* getPauseButton() const { return mPauseButton; }
    engine::Label* getLevelLabel() const { return mLevelLabel; }
    engine::Label* getTimeLabel() const { return mTimeLabel; }

protected:
    GameScene() = default;

private:
    void initComponentsGameScene();
    void initBackground();
    void initTopContent();
    // The task row's band, once per shape: the first game scene measures it.
    void measureTaskBand();
    // Between levels, for a new screen shape: the shown dialogs close, every dialog is built
    // again, and the background and the top bar are made anew; the level is laid out after.
    void layOutAgain();
    void updateLevelScene();
    // The hint line, hidden, in the top layer.
    void initHint();
    // Whether this level shows hints, from the stored setting; the height the hint line takes
    // from the grid's band when it does.
    float startHints();
    void showHint(const char* key);
    void hideHint();
    // The time label's colour for that many seconds left; a tick in the last seconds pulses it.
    void markClock(std::uint32_t seconds, bool tick);
    // The level has ended: the outcome is kept (the first one counts) and the hint goes.
    void endLevel(LevelOutcome outcome);
    // Stops the clock and the pending waits, and takes the scene out of input, for good.
    void leave();
    // Gives up the level (after resetting it) and the task row.
    void releaseBoard();

    // The top bar's widgets are held by layer 3.
    TiledSpriteButton* mPauseButton = nullptr;   // not retained: owned by layer 3
    engine::Label* mLevelLabel = nullptr;        // not retained: owned by layer 3
    engine::Label* mTimeLabel = nullptr;         // not retained: owned by layer 3; challenge only
    engine::Label* mHintLabel = nullptr;         // not retained: owned by layer 3
    engine::ColorRGB mTimeColor{255, 255, 255};  // the time label's own colour
    std::uint32_t mCountTime = 0;
    Level* mLevel = nullptr;  // retained
    std::uint32_t mNextLevelId = 0;
    std::uint32_t mLevelScore = 0;
    std::uint32_t mTotalScore = 0;
    engine::Array* mTaskList = nullptr;  // retained
    GameStatus mGameStatus = StatusPreview;
    bool mActive = false;
    GameType* mGameType = nullptr;  // retained
    // Set by gameComplete, cleared by startLevel: a won level cannot be lost on time.
    bool mLevelComplete = false;
    bool mLeaving = false;
    LevelOutcome mLevelOutcome = OutcomeNone;
    bool mHints = false;  // this level shows the first-run hints
    bool mTaskRowCovered = false;
};
