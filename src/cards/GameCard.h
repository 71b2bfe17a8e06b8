#pragma once
// One card of a level. As a grid card it starts face down, is a touch area of its game scene and
// owns a "right" and a "wrong" mark that can replace its face; as a task-row card (a copy of a
// grid card) it starts face up and takes no touches. It turns in two half-turns of 0.2 s each
// and bursts particles when it was found.
//
// The card node itself is never put in the scene graph: its pictures, marks and bursts live in
// the game scene's layers, and the node only carries the touch rectangle and the turn's state.
// Two cards are equal when they show the same face; a copy is a fresh card with the same names.

#include <string>

#include "cards/Button.h"
#include "cards/Card.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine
class CardTable;

class GameCard : public Button, public Card {
public:
    // size is the side of the first, square content size; top is the face picture, back the back.
    static GameCard* create(CardTable* gameScene, unsigned size, const std::string& top, const std::string& back);
    using Button::init;
    bool init(CardTable* gameScene, unsigned size, const std::string& top, const std::string& back);
    ~GameCard() override;

    // copyCard and sameFace.
    engine::Ref* copyWithZone(engine::Zone* zone) override;
    bool isEqual(const engine::Ref* other) const override;

    // The table the card is played on: the game scene.
    virtual CardTable* getGameScene();
    virtual void setGameScene(CardTable* gameScene);
    virtual std::string getBack();
    virtual void setBack(std::string back);
    virtual std::string getTop();
    virtual void setTop(std::string top);
    void loadTouchCard(const engine::Point& point, const engine::Size& size) override;
    void loadUntouchCard(const engine::Point& point, const engine::Size& size) override;
    void unloadScene() override;
    void reset() override;

    // Puts both pictures on the square with lower-left corner point, in the cards layer.
    void loadCard(const engine::Point& point, const engine::Size& size);
    // The touch callback: hands the card to the task checker while play runs and the card has
    // finished turning face up.
    void checkCard(engine::Ref* sender = nullptr);
    void rotateTop();
    void rotateBack();
    void topCompleted(engine::Node* sender = nullptr);
    void completeRotation(engine::Node* sender = nullptr);
    void backCompleted(engine::Node* sender = nullptr);
    void activateItem(engine::Node* sender = nullptr);
    void rotateSprite(engine::Sprite* shown, engine::Sprite* hidden, float angleZ, float deltaAngleZ,
                      engine::SEL_CallFuncN callback);
    void showResult(bool right);
    void showParticle();

    bool sameFace(const engine::Ref* other) const;
    // The copy zone's object when it has one; otherwise a new autoreleased card.
    engine::Ref* copyCard(engine::Zone* zone);

    bool isTurnedUp() const { return mTurnedUp; }
    bool isRotating() const { return mRotating; }
    engine::Sprite* getTopSprite() const { return mTopSprite; }
    engine::Sprite* getBackSprite() const { return mBackSprite; }
    engine::Sprite* getYesSprite() const { return mYesSprite; }
    engine::Sprite* getNoSprite() const { return mNoSprite; }
    engine::ParticleSystem* getParticle() const { return mParticle; }

    // Seconds of one half-turn.
    static constexpr float kHalfTurn = 0.2f;

protected:
    GameCard() = default;

private:
    engine::Sprite* addMark(const char* file);

    // Pictures, marks and the burst belong to the scene's layers; none is retained here.
    engine::Sprite* mTopSprite = nullptr;
    engine::Sprite* mBackSprite = nullptr;
    engine::Sprite* mYesSprite = nullptr;
    engine::Sprite* mNoSprite = nullptr;
    bool mTurnedUp = false;
    bool mRotating = false;
    engine::ParticleSystem* mParticle = nullptr;
    CardTable* mGameScene = nullptr;  // not owned
    std::string mBack;
    std::string mTop;
};
