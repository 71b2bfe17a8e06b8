/*
 * Drives one card through its whole life on a recording platform: laying out, turning, tapping,
 * showing a result, resetting and copying. The fixture starts a real game scene holding one task
 * card, so a tap travels from the scene's touch areas through the card to PairResult. Time moves
 * by advance(), which lets a turn or a burst be stopped part way and looked at. Later tests swap
 * the scene for a recording table, for no scene at all and for a larger window, to show what a
 * card depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cards/ActionData.h"
#include "cards/CardTable.h"
#include "cards/GameCard.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/String.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/input/Touch.h"
#include "game/GameScene.h"
#include "game/PairResult.h"
#include "support/game/GameFixture.h"

using engine::Point;
using engine::Size;
using engine::Sprite;

namespace {

// Shared ground for the card tests. After SetUp the scene is still in its preview, so a test that
// needs taps to count or the press sound to play must first set StatusPlaying. The helpers
// gridCard() and taskCard() hand over a retained card that the calling test releases at its end.
class GameCardTest : public GameFixture {
protected:
    void SetUp() override {
        // The base fixture goes first because the scene, its pictures and its sounds all go
        // through the platform it prepares.
        GameFixture::SetUp();
        scene = runGameScene();
        // One task card for the checker to answer, never laid out.
        scene->getTaskList()->addObject(GameCard::create(scene, 64, "faces/apple.png", "back.png"));
        // Read after the scene has started, so that a test of silence compares with this count and
        // not with zero.
        soundsBefore = platform.soundsPlayed().size();  // the level-start sound of the scene
    }
    // Whether the card reached the task checker.
    static bool checked(GameCard* card) {
        // There may be no list of checked cards yet, so the null test has to come before the
        // lookup.
        return PairResult::checkedCards() != nullptr && PairResult::checkedCards()->containsObject(card);
    }
    // A grid card laid out at (10, 20), 60 points square, as the board layout does it.
    GameCard* gridCard(const std::string& top = "faces/apple.png") {
        GameCard* card = GameCard::create(scene, 64, top, "back.png");
        // The retain keeps the card alive while the test advances frames; without it nothing here
        // would hold the card for the test's own use.
        card->retain();
        card->loadTouchCard(Point(10, 20), Size(60, 60));
        return card;
    }
    // The same place and size as a grid card, but loaded without touches: such a card shows its
    // face at once and has no yes or no mark.
    GameCard* taskCard(const std::string& top = "faces/apple.png") {
        GameCard* card = GameCard::create(scene, 64, top, "back.png");
        card->retain();
        card->loadUntouchCard(Point(10, 20), Size(60, 60));
        return card;
    }
    engine::Node* layer(int tag) { return scene->getChildByTag(tag); }
    // Taps through the scene's touch areas, as the touch dispatcher would.
    void tapCard(GameCard* card) {
        // Five points inside the lower-left corner: a card at (10, 20) is tapped at (15, 25). The
        // point is taken from the card's current position, so a card moved after its layout is
        // still hit.
        engine::Touch* touch = engine::Touch::create(1, Point(card->getPosition().x + 5, card->getPosition().y + 5));
        // The end of a touch is sent only when its start was claimed, so a tap the scene turns
        // away never reaches the card.
        if (scene->touchBegan(touch)) {
            scene->touchEnded(touch);
        }
    }
    GameScene* scene = nullptr;
    std::size_t soundsBefore = 0;
};

// The lower-left corner of the picture as drawn: the position less the scaled anchor offset.
Point pictureOrigin(Sprite* sprite) {
    // For a 120 pixel wide back sized to 60 points, the scale is 0.5 and the anchor 1.0. The
    // anchor offset is then 60 points, 30 once scaled, and a position of 40 gives the left edge 40
    // - 30 = 10.
    const Point anchor = sprite->getAnchorPointInPoints();
    return {sprite->getPosition().x - anchor.x * sprite->getScaleX(),
            sprite->getPosition().y - anchor.y * sprite->getScaleY()};
}

}  // namespace

TEST_F(GameCardTest, AGridCardAtTenTwentySizeSixtyIsCentredThereFaceDown) {
    GameCard* card = gridCard();
    EXPECT_EQ(card->rect(), engine::Rect(10, 20, 60, 60));
    ASSERT_NE(card->getTopSprite(), nullptr);
    ASSERT_NE(card->getBackSprite(), nullptr);
    for (Sprite* sprite : {card->getTopSprite(), card->getBackSprite(), card->getYesSprite(), card->getNoSprite()}) {
        ASSERT_NE(sprite, nullptr);
        // The sprites sit at the middle of the card: 10 + 60 / 2 = 40 and 20 + 60 / 2 = 50. The
        // turn can then swing about the card's centre and not about its corner.
        EXPECT_EQ(sprite->getPosition(), Point(40, 50));
        EXPECT_EQ(sprite->getContentSize(), Size(60, 60));
        EXPECT_EQ(sprite->getParent(), layer(GameScene::kCardLayer));
        const Point origin = pictureOrigin(sprite);
        // Compared with a tolerance, because the scale and the anchor come from divisions that may
        // not be exact in a float.
        EXPECT_NEAR(origin.x, 10.0f, 1e-4);
        EXPECT_NEAR(origin.y, 20.0f, 1e-4);
        EXPECT_TRUE(sprite->getTexture()->isAntiAliased());
    }
    EXPECT_EQ(card->getParent(), nullptr) << "the card node itself stays out of the scene graph";
    EXPECT_FALSE(card->getTopSprite()->isVisible());
    EXPECT_TRUE(card->getBackSprite()->isVisible());
    EXPECT_FALSE(card->getYesSprite()->isVisible());
    EXPECT_FALSE(card->getNoSprite()->isVisible());
    // Children of equal depth are drawn in the order they were added, so this order is also what
    // lies above what.
    const auto& pictures = layer(GameScene::kCardLayer)->getChildren();
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0], card->getTopSprite());
    EXPECT_EQ(pictures[1], card->getBackSprite());
    EXPECT_EQ(pictures[2], card->getYesSprite()) << "marks are drawn above the pictures";
    EXPECT_EQ(pictures[3], card->getNoSprite());
    // One entry means the layout registered the card itself as the touch area, and did so once;
    // its four sprites are not registered.
    ASSERT_EQ(scene->touchAreas()->count(), 1u);
    EXPECT_EQ(scene->touchAreas()->objectAtIndex(0), card);
    card->release();
}

// A back whose sides differ from the card's and from each other, so that an anchor fixed at one
// half would put it off centre on both axes.
TEST_F(GameCardTest, TheAnchorCentresABackOfAnyPixelSize) {
    platform.setTextureSize("wide-back.png", 120, 90);  // a picture the scene's own level never loaded
    GameCard* card = GameCard::create(scene, 64, "faces/apple.png", "wide-back.png");
    card->retain();
    card->loadTouchCard(Point(10, 20), Size(60, 60));
    Sprite* back = card->getBackSprite();
    // The scale is 60 / 120 = 0.5. Since the content size is already 60, an anchor of 0.5 would
    // shift the picture by just 15 points; it takes 1.0 to shift it by the 30 points that centre
    // it.
    EXPECT_FLOAT_EQ(back->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(back->getAnchorPoint().x, 1.0f);
    EXPECT_NEAR(pictureOrigin(back).x, 10.0f, 1e-4);
    EXPECT_NEAR(pictureOrigin(back).y, 20.0f, 1e-4);
    card->release();
}

TEST_F(GameCardTest, ATaskCardShowsItsFaceAndTakesNoTouches) {
    GameCard* card = taskCard();
    EXPECT_TRUE(card->getTopSprite()->isVisible());
    EXPECT_FALSE(card->getBackSprite()->isVisible());
    EXPECT_EQ(card->getYesSprite(), nullptr);
    EXPECT_EQ(card->getNoSprite(), nullptr);
    EXPECT_EQ(scene->touchAreas()->count(), 0u);
    // The flag follows rotateTop() and rotateBack(), not what is visible, so a card laid out face
    // up still counts as not turned.
    EXPECT_FALSE(card->isTurnedUp());
    card->release();
}

// A turn has two halves of 0.2 s. In the first the back turns edge-on, then the sprites swap, and
// in the second the face turns from edge-on to flat.
TEST_F(GameCardTest, TurningUpTakesTwoHalfTurnsOfATenthOfFourSeconds) {
    GameCard* card = gridCard();
    card->rotateTop();
    // The flag is set as soon as the turn up begins, so on its own it does not mean the face can
    // be seen; isRotating() has to be asked as well.
    EXPECT_TRUE(card->isTurnedUp());
    EXPECT_TRUE(card->isRotating());
    EXPECT_TRUE(card->getBackSprite()->isVisible());
    EXPECT_FALSE(card->getTopSprite()->isVisible());
    advance(0.1, 0.05);
    // After 0.1 of the 0.2 s the back has done half of its quarter turn: 90 / 2 = 45 degrees.
    EXPECT_NEAR(card->getBackSprite()->getOrbit().angleZ, 45.0f, 1e-3) << "the back turns towards edge-on";
    // The total is now 0.25 s, just past the swap at 0.2 s.
    advance(0.15, 0.05);
    EXPECT_TRUE(card->getTopSprite()->isVisible()) << "at 0.25 s the face is turning back to the viewer";
    EXPECT_FALSE(card->getBackSprite()->isVisible());
    EXPECT_TRUE(card->isRotating());
    advance(0.1, 0.05);
    EXPECT_TRUE(card->isRotating()) << "0.35 s";
    advance(0.05, 0.05);
    EXPECT_FALSE(card->isRotating()) << "0.4 s: turned";
    EXPECT_TRUE(card->isTurnedUp());
    // The face must end flat; an angle left over here would leave the picture squeezed for the
    // rest of the game.
    EXPECT_NEAR(card->getTopSprite()->getOrbit().angleZ, 0.0f, 1e-3);
    card->release();
}

// A choice needs three things at once: the scene is playing, the card is turned up and its turn is
// over. Each call below breaks one of them until the last tap meets all three.
TEST_F(GameCardTest, TapsCountOnlyWhilePlayingAndOnceTheTurnIsOver) {
    GameCard* card = gridCard();
    card->rotateTop();
    // The turn is finished first, so that the status is the one thing left that can refuse the
    // card.
    advance(0.4, 0.05);
    // Straight to the card's callback: the scene itself will claim touches outside play.
    card->checkCard(card);
    EXPECT_FALSE(checked(card)) << "not while the scene is in its preview";
    for (GameStatus status : {StatusStarting, StatusFailed}) {
        scene->setGameStatus(status);
        card->checkCard(card);
        EXPECT_FALSE(checked(card)) << "status " << status;
    }

    scene->setGameStatus(StatusPlaying);
    GameCard* other = gridCard();
    // Moved away from the first card, which still claims touches between (10, 20) and (70, 80).
    // The tap at (205, 205) can then reach this card alone.
    other->setPosition(200, 200);
    other->rotateTop();
    // 0.35 s of a 0.4 s turn: the card is flagged as turned up, and just isRotating() still holds
    // it back.
    advance(0.35, 0.05);
    tapCard(other);
    EXPECT_FALSE(checked(other)) << "still turning";
    advance(0.05, 0.05);
    tapCard(other);
    EXPECT_TRUE(checked(other));
    // The grid card has the same face as the task card that SetUp added, so the checker takes it
    // as the right answer and stands at the next task.
    EXPECT_EQ(PairResult::checkIndex(), 1u) << "it answered the task card";
    card->release();
    other->release();
}

// The scene is playing and no turn is running, so the refusal can come only from the card not
// being turned up.
TEST_F(GameCardTest, AFaceDownCardCannotBeChosen) {
    GameCard* card = gridCard();
    scene->setGameStatus(StatusPlaying);
    tapCard(card);
    EXPECT_FALSE(checked(card));
    card->release();
}

TEST_F(GameCardTest, TurningUpPlaysThePressSoundOnlyDuringPlay) {
    GameCard* silent = gridCard();
    silent->rotateTop();
    EXPECT_EQ(timesPlayed("mfx/presscard.mp3"), 0) << "the start of play turns the grid silently";
    scene->setGameStatus(StatusPlaying);
    // A fresh card is needed, since the first is already flagged as turned up and would ignore a
    // second rotateTop().
    GameCard* card = gridCard();
    card->rotateTop();
    EXPECT_EQ(timesPlayed("mfx/presscard.mp3"), 1);
    silent->release();
    card->release();
}

TEST_F(GameCardTest, RotateTopOnAFaceUpOrTurningCardDoesNothing) {
    scene->setGameStatus(StatusPlaying);
    GameCard* card = gridCard();
    card->rotateTop();
    advance(0.1, 0.05);
    // The flag was set when the turn began, so this call finds the card turned up and must not
    // start the turn or the sound again.
    card->rotateTop();  // still turning up
    EXPECT_EQ(timesPlayed("mfx/presscard.mp3"), 1);
    advance(0.3, 0.05);
    // Stops the test if the turn is still running, because the call below would then repeat the
    // case above instead of testing a card at rest.
    ASSERT_FALSE(card->isRotating());
    // Counted before the call and compared after it, so the test does not depend on whether a
    // finished turn leaves actions on the sprites.
    const std::size_t actions =
        card->getTopSprite()->numberOfRunningActions() + card->getBackSprite()->numberOfRunningActions();
    card->rotateTop();  // face up
    EXPECT_EQ(timesPlayed("mfx/presscard.mp3"), 1);
    EXPECT_FALSE(card->isRotating());
    EXPECT_EQ(card->getTopSprite()->numberOfRunningActions() + card->getBackSprite()->numberOfRunningActions(),
              actions);
    card->release();
}

TEST_F(GameCardTest, ATaskCardTurnedDownCanBeTurnedUpAgain) {
    GameCard* card = taskCard();
    // A task card starts with its face visible but its flag clear, so this runs a full turn of 0.4
    // s and sets the flag that rotateBack() later clears.
    card->rotateTop();  // shown face up, but never turned: it turns again
    advance(0.4, 0.05);
    card->rotateBack();
    // The reverse of turning up, where the flag is set at the start. While the card turns down it
    // therefore still reads as turned up, and isRotating() tells the two states apart.
    EXPECT_TRUE(card->isTurnedUp()) << "turning down clears the flag only at its end";
    // Half of the 0.4 s, the moment at which the face gives way to the back.
    advance(0.2, 0.05);
    EXPECT_TRUE(card->getBackSprite()->isVisible());
    advance(0.2, 0.05);
    EXPECT_FALSE(card->isTurnedUp());
    EXPECT_TRUE(card->getBackSprite()->isVisible());
    EXPECT_FALSE(card->getTopSprite()->isVisible());
    // Covers the turn up above as well, which made no sound because the scene was still in its
    // preview.
    EXPECT_EQ(platform.soundsPlayed().size(), soundsBefore) << "turning down is silent";

    scene->setGameStatus(StatusPlaying);
    card->rotateTop();
    advance(0.4, 0.05);
    EXPECT_TRUE(card->isTurnedUp());
    EXPECT_FALSE(card->isRotating());
    EXPECT_TRUE(card->getTopSprite()->isVisible());
    EXPECT_EQ(timesPlayed("mfx/presscard.mp3"), 1);
    card->release();
}

// Pins down the whole burst setup, so that a change to any value of the effect shows up here. The
// expected sizes follow from a scale factor of 1.5 and a card 60 points wide.
TEST_F(GameCardTest, ARightChoiceShowsTheMarkBurstsAndPlaysTheFoundSound) {
    GameCard* card = gridCard();
    card->showResult(true);
    EXPECT_TRUE(card->getYesSprite()->isVisible());
    EXPECT_FALSE(card->getNoSprite()->isVisible());
    EXPECT_FALSE(card->getTopSprite()->isVisible());
    EXPECT_EQ(timesPlayed("mfx/found.mp3"), 1);
    engine::ParticleSystem* burst = card->getParticle();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getParent(), layer(GameScene::kParticleLayer));
    EXPECT_EQ(burst->getPosition(), Point(40, 50));
    EXPECT_EQ(burst->getTotalParticles(), 225u) << "150 x 1.5";
    // With 350 particles a second living about one second, more than 225 would be alive at once,
    // so the total is what limits the burst.
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 350.0f);
    EXPECT_FLOAT_EQ(burst->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(burst->getLife(), 1.0f);
    EXPECT_FLOAT_EQ(burst->getLifeVar(), 0.5f);
    EXPECT_EQ(burst->getEmitterMode(), engine::ParticleSystem::Mode::Radius);
    EXPECT_TRUE(burst->isBlendAdditive());
    EXPECT_TRUE(burst->isAutoRemoveOnFinish());
    EXPECT_EQ(burst->getTexture(), engine::TextureCache::getInstance()->addImage("fire.png"));
    // A ring at half the card's width, any direction, sizes and colours of the burst table.
    EXPECT_FLOAT_EQ(burst->getStartRadius(), 30.0f);
    EXPECT_FLOAT_EQ(burst->getEndRadius(), 30.0f);
    // The two variances are checked as one sum, which is zero when both are.
    EXPECT_FLOAT_EQ(burst->getStartRadiusVar() + burst->getEndRadiusVar(), 0.0f);
    EXPECT_FLOAT_EQ(burst->getRotatePerSecond() + burst->getRotatePerSecondVar(), 0.0f);
    EXPECT_FLOAT_EQ(burst->getAngle(), 90.0f);
    EXPECT_FLOAT_EQ(burst->getAngleVar(), 360.0f);
    EXPECT_FLOAT_EQ(burst->getStartSize(), 7.5f) << "5 design units at 1.5";
    EXPECT_FLOAT_EQ(burst->getStartSizeVar(), 7.5f);
    // A marker and not a size in points: it tells the particle system to keep each particle at the
    // size it started with.
    EXPECT_FLOAT_EQ(burst->getEndSize(), engine::ParticleSystem::kStartSizeEqualToEndSize);
    EXPECT_EQ(burst->getStartColor(), (engine::ColorRGBA{1.0f, 1.0f, 0.0f, 0.6f}));
    EXPECT_EQ(burst->getEndColor(), (engine::ColorRGBA{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(burst->getStartColorVar(), (engine::ColorRGBA{}));
    EXPECT_EQ(burst->getEndColorVar(), (engine::ColorRGBA{}));
    EXPECT_EQ(burst->getPosVar(), Point(0, 0));
    // Emission lasts 1 s and a particle lives at most 1 + 0.5 s, so the last one is gone by 2.5 s
    // and 3 s leaves a margin.
    advance(3.0, 0.05);
    EXPECT_EQ(layer(GameScene::kParticleLayer)->getChildrenCount(), 0u) << "a finished burst removes itself";
    card->release();
}

// A task card has no yes mark to put in place of its face, so the face must stay; the sound and
// the burst do not depend on the mark.
TEST_F(GameCardTest, ARightChoiceOnATaskCardKeepsItsFaceButBursts) {
    GameCard* card = taskCard();
    card->showResult(true);
    EXPECT_TRUE(card->getTopSprite()->isVisible());
    EXPECT_EQ(timesPlayed("mfx/found.mp3"), 1);
    EXPECT_EQ(layer(GameScene::kParticleLayer)->getChildrenCount(), 1u);
    card->release();
}

// Runs both kinds of card, since the grid card swaps its face for the mark while the task card has
// nothing to swap in.
TEST_F(GameCardTest, AWrongChoiceShowsTheNoMarkSilently) {
    GameCard* card = gridCard();
    card->showResult(false);
    EXPECT_TRUE(card->getNoSprite()->isVisible());
    EXPECT_FALSE(card->getYesSprite()->isVisible());
    EXPECT_FALSE(card->getTopSprite()->isVisible());
    EXPECT_EQ(platform.soundsPlayed().size(), soundsBefore);
    EXPECT_EQ(layer(GameScene::kParticleLayer)->getChildrenCount(), 0u);
    GameCard* task = taskCard();
    task->showResult(false);
    EXPECT_TRUE(task->getTopSprite()->isVisible()) << "no mark to show instead";
    card->release();
    task->release();
}

TEST_F(GameCardTest, ResetLeavesTheTouchAreasAndStopsCountingTheTurn) {
    GameCard* card = gridCard();
    card->rotateTop();
    // Called in the middle of a turn on purpose: the card must stop counting as rotating although
    // its 0.4 s have not passed.
    card->reset();
    EXPECT_EQ(scene->touchAreas()->count(), 0u);
    EXPECT_FALSE(card->isRotating());
    EXPECT_TRUE(card->isTurnedUp()) << "the turned flag keeps its value";
    // reset() takes the card off the touch areas but leaves its sprites where they are, so whoever
    // resets a card must also clear the layer.
    EXPECT_EQ(card->getTopSprite()->getParent(), layer(GameScene::kCardLayer)) << "the scene clears its own layers";
    card->release();
}

namespace {

// A table that is no game scene: what a card asks of it, recorded. Its nodes go in one layer on
// the running scene, so that the card's turns run.
class RecordingTable : public CardTable {
public:
    // The stage owns the holder once it is added, so the table keeps a plain pointer and must not
    // be used after the stage has gone.
    explicit RecordingTable(engine::Node* stage) : holder(engine::Node::create()) { stage->addChild(holder); }
    GameStatus getGameStatus() override { return status; }
    void addCardNode(CardLayer layer, engine::Node* node) override {
        // Both layers share one parent, since the tests tell them apart by the two lists; the
        // parent matters because actions run only on nodes in the running scene.
        holder->addChild(node);
        (layer == CardLayer::Pictures ? pictures : bursts).push_back(node);
    }
    // Duplicates are kept, so a card that registered itself twice would be noticed.
    void addTouchCard(GameCard* card) override { touchCards.push_back(card); }
    void removeTouchCard(GameCard* card) override { std::erase(touchCards, card); }
    void checkTappedCard(GameCard* card) override { tapped.push_back(card); }

    // Public so that a test can change the game's status directly, without a scene to go through.
    GameStatus status = StatusPreview;
    engine::Node* holder;
    // These lists hold plain pointers for comparing; nothing is retained, and the order is the
    // order of the calls.
    std::vector<engine::Node*> pictures;
    std::vector<engine::Node*> bursts;
    std::vector<GameCard*> touchCards;
    std::vector<GameCard*> tapped;
};

}  // namespace

// Goes through layout, turn, tap, result and reset against the recording table, which shows that a
// card needs nothing of GameScene beyond the CardTable interface.
TEST_F(GameCardTest, ACardNeedsOfItsSceneOnlyTheTable) {
    // The running scene is passed as the stage; on a node outside it the turn below would never
    // finish and the tap would be refused.
    RecordingTable table(scene);
    GameCard* card = GameCard::create(&table, 64, "faces/apple.png", "back.png");
    card->retain();
    card->loadTouchCard(Point(10, 20), Size(60, 60));
    EXPECT_EQ(table.pictures, (std::vector<engine::Node*>{card->getTopSprite(), card->getBackSprite(),
                                                          card->getYesSprite(), card->getNoSprite()}));
    EXPECT_EQ(table.touchCards, std::vector<GameCard*>{card});
    EXPECT_EQ(card->getGameScene(), &table);

    card->rotateTop();
    advance(0.4, 0.05);
    card->checkCard(card);
    EXPECT_TRUE(table.tapped.empty()) << "the table is in its preview";
    table.status = StatusPlaying;
    card->checkCard(card);
    EXPECT_EQ(table.tapped, std::vector<GameCard*>{card});

    card->showResult(true);
    ASSERT_EQ(table.bursts.size(), 1u);
    // The list holds plain nodes, so the cast is what proves that the node handed over is a
    // particle system.
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(table.bursts[0]), nullptr);
    EXPECT_EQ(table.pictures.size(), 4u) << "the burst goes in the burst layer only";
    card->reset();
    EXPECT_TRUE(table.touchCards.empty());
    card->release();
}

TEST_F(GameCardTest, CardsOfTheSameFaceAreEqualWhateverTheirBacks) {
    GameCard* card = GameCard::create(scene, 10, "faces/apple.png", "back.png");
    EXPECT_TRUE(card->isEqual(card));
    // Scene, width and back all differ here, so the face name alone decides.
    EXPECT_TRUE(card->isEqual(GameCard::create(nullptr, 99, "faces/apple.png", "other.png")));
    // The names are compared character by character: a trailing space here, or other letter case
    // below, makes another face.
    EXPECT_FALSE(card->isEqual(GameCard::create(scene, 10, "faces/apple.png ", "back.png")));
    EXPECT_FALSE(card->isEqual(GameCard::create(scene, 10, "faces/APPLE.png", "back.png")));
    // The same text in an object of another type is not equal, so a card never matches a plain
    // string in a list of mixed objects.
    EXPECT_FALSE(card->isEqual(engine::String::create("faces/apple.png")));
    EXPECT_FALSE(card->isEqual(nullptr));
    EXPECT_TRUE(GameCard::create(scene, 1, "", "a")->isEqual(GameCard::create(scene, 1, "", "b")));
}

TEST_F(GameCardTest, ACopyHasTheNamesSceneAndTruncatedWidthButNothingElse) {
    GameCard* card = gridCard();
    // The width is cut from 60.7 to 60, and the height of 30 is not carried over: the copy is
    // square, 60 by 60.
    card->setContentSize(Size(60.7f, 30.0f));
    card->rotateTop();
    auto* copy = dynamic_cast<GameCard*>(card->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, card);
    EXPECT_EQ(copy->getTop(), "faces/apple.png");
    EXPECT_EQ(copy->getBack(), "back.png");
    EXPECT_EQ(copy->getGameScene(), scene);
    EXPECT_EQ(copy->getContentSize(), Size(60, 60));
    EXPECT_FALSE(copy->isTurnedUp());
    EXPECT_FALSE(copy->isRotating());
    EXPECT_EQ(copy->getTopSprite(), nullptr);
    EXPECT_EQ(copy->getYesSprite(), nullptr);
    // The one entry is the original card; a copy becomes touchable only after a layout of its own.
    EXPECT_EQ(scene->touchAreas()->count(), 1u) << "the copy is no touch area";
    EXPECT_TRUE(engine::AutoreleasePool::getInstance()->contains(copy)) << "handed back autoreleased";

    engine::Zone zone;
    // A zone that already names a copy object asks for that object back instead of a new one, so
    // no second card is made.
    zone.mCopyObject = card;
    EXPECT_EQ(card->copyWithZone(&zone), card) << "a zone's copy object comes back unchanged";
    card->release();
}

// Without a scene there is no layer to put sprites in and nothing to run a turn, so both turns
// must settle the flag within the call.
TEST_F(GameCardTest, ACardWithoutASceneHasNoPicturesAndTurnsAtOnce) {
    GameCard* card = GameCard::create(nullptr, 10, "faces/apple.png", "back.png");
    card->loadTouchCard(Point(1, 2), Size(30, 30));
    EXPECT_EQ(card->rect(), engine::Rect(1, 2, 30, 30));
    EXPECT_EQ(card->getTopSprite(), nullptr);
    card->rotateTop();
    EXPECT_TRUE(card->isTurnedUp());
    EXPECT_FALSE(card->isRotating());
    card->rotateBack();
    EXPECT_FALSE(card->isTurnedUp());
    // These three calls have no expectations: with no sprites, no scene and no tapping node, they
    // just have to return.
    card->showResult(false);
    card->checkCard();
    card->reset();
}

TEST_F(GameCardTest, ActionDataHoldsThreeReferencesWithoutRetaining) {
    Sprite* from = Sprite::create("back.png");
    Sprite* to = Sprite::create("faces/apple.png");
    const unsigned fromCount = from->getReferenceCount();
    ActionData* data = ActionData::create(nullptr, from, to);
    EXPECT_EQ(data->getSpriteFrom(), from);
    EXPECT_EQ(data->getSpriteTo(), to);
    EXPECT_EQ(data->getAction(), nullptr);
    // The count is unchanged, so the data does not keep the sprites alive; whoever creates it must
    // make sure they outlive it.
    EXPECT_EQ(from->getReferenceCount(), fromCount);
    data->setSpriteTo(from);
    EXPECT_EQ(data->getSpriteTo(), from);
}

namespace {
class LargeScreenCardTest : public GameCardTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which builds the scene for this window. The factor is
        // the width over the 320 point design width: 720 / 320 = 2.25.
        windowSize = Size(720, 1280);  // scale factor 2.25
        GameCardTest::SetUp();
    }
};
}  // namespace

TEST_F(LargeScreenCardTest, AtScaleFactorTwoAndAQuarterABurstHasAtMost337Particles) {
    GameCard* card = gridCard();
    card->showResult(true);
    engine::ParticleSystem* burst = card->getParticle();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getTotalParticles(), 337u) << "150 x 2.25 = 337.5, truncated";
    unsigned most = 0;
    // Sixty frames of 1/60 s span the whole second of emission, and the highest count seen is
    // kept, since the limit has to hold in each frame and not just at the end.
    for (int frame = 0; frame < 60; ++frame) {
        advance(1.0 / 60.0, 1.0 / 60.0);
        most = std::max(most, burst->getParticleCount());
    }
    EXPECT_LE(most, 337u);
    // Without this a burst that emitted nothing would pass the upper limit.
    EXPECT_GT(most, 0u);
    card->release();
}
