#pragma once
// The layer on which levels are played. It stacks five empty child layers (background, card
// effects, cards, top bar, menu overlay; a higher tag draws above a lower one), holds the level
// being played and its task row, and keeps the state that the cards, the task checker and the
// level flow read: the game status, whether the scene is switched on, and the game type.

#include <cstdint>

#include "common/GameEnums.h"
#include "game/Scene.h"

namespace engine {
class Array;
class Label;
class Node;
}  // namespace engine
class GameType;
class Level;
class TiledSpriteButton;

class GameScene : public Scene {
public:
    // Tags (and z-orders) of the child layers.
    static constexpr int kBackgroundLayer = 0;
    static constexpr int kParticleLayer = 1;
    static constexpr int kCardLayer = 2;
    static constexpr int kTopLayer = 3;
    static constexpr int kMenuLayer = 4;

    // Autoreleased; null when the layer cannot be set up.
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
    virtual GameStatus getGameStatus();
    virtual void setGameStatus(GameStatus status);
    virtual bool getActive();
    virtual void setActive(bool active);
    virtual GameType* getGameType();
    // Gives up the previous game type and keeps a reference to the new one.
    virtual void setGameType(GameType* gameType);

    // Switching on happens when the layer enters the stage.
    void registerWithTouchDispatcher() override;

    // Adds the node to the child layer of that tag (z-order 0, no tag of its own).
    void addChildByTag(int tag, engine::Node* node);
    // Takes every node out of the child layer of that tag, without cleanup.
    void clearChildByTag(int tag);

protected:
    GameScene() = default;

private:
    void initComponentsGameScene();

    TiledSpriteButton* mPauseButton = nullptr;
    engine::Label* mLevelLabel = nullptr;
    engine::Label* mTimeLabel = nullptr;
    std::uint32_t mCountTime = 0;
    Level* mLevel = nullptr;
    std::uint32_t mNextLevelId = 0;
    std::uint32_t mLevelScore = 0;
    std::uint32_t mTotalScore = 0;
    engine::Array* mTaskList = nullptr;
    GameStatus mGameStatus = StatusPreview;
    bool mActive = false;
    GameType* mGameType = nullptr;
};
