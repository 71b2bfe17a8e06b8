// Playing by keys: the highlight over what can be tapped now, moved by the arrows to the nearest
// target that way, Enter or Space tapping it through the touch path, the first key only
// showing it, a real touch hiding it, and keyboard delegates that keep keys for themselves.
// Driven through the director with the events a platform would queue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/input/Focusable.h"
#include "engine/input/Touch.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/KeyboardNavigator.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "support/engine/FakePlatform.h"

namespace {

using engine::Director;
using engine::Node;
using engine::Point;
using engine::Size;
using engine::backend::Event;
using engine::backend::Key;

// Keeps plain pointers to the senders without retaining them; they serve for comparing identity.
class Recorder : public engine::Ref {
public:
    void onItem(engine::Ref* sender) { tapped.push_back(sender); }
    std::vector<engine::Ref*> tapped;
};

// Card-like targets of a layer that takes touches itself and lists them for the keyboard.
class Tile : public engine::Node {
public:
    // The position is the tile's lower left corner: one created at (160, 500) covers 40 points
    // each way and has its centre at (180, 520).
    static Tile* create(float x, float y) {
        auto* tile = new Tile();
        tile->init();
        tile->setContentSize(Size(40.0f, 40.0f));
        tile->setPosition(x, y);
        tile->autorelease();
        return tile;
    }
    // Read by the board when it lists its targets. False leaves the tile on screen but out of
    // reach of the keys.
    bool takesTaps = true;
};

// Tiles take no touches of their own. The board lists them as targets, and a tap made by key comes
// back to the board as an ordinary touch at the target's place.
class Board : public engine::Layer, public engine::FocusProvider {
public:
    static Board* create() {
        auto* board = new Board();
        board->init();
        board->setTouchEnabled(true);
        board->autorelease();
        return board;
    }
    bool touchBegan(engine::Touch* touch) override {
        began.push_back(touch->getLocation());
        return true;
    }
    void touchEnded(engine::Touch* touch) override { ended.push_back(touch->getLocation()); }
    void appendFocusTargets(std::vector<engine::FocusTarget>& targets) const override {
        for (Node* child : getChildren()) {
            // The cast is unchecked, so nothing but tiles may be added to a board. The box is in
            // the coordinates of the tile's parent, which is this board.
            if (static_cast<Tile*>(child)->takesTaps) {
                targets.push_back({child, child->boundingBox()});
            }
        }
    }
    std::vector<Point> began;
    std::vector<Point> ended;
};

// Writes down each key it is shown, whether it keeps it or passes it on, so a test can tell "seen"
// from "kept".
class Keeper : public engine::Ref, public engine::KeyboardDelegate {
public:
    bool keyPressed(Key key) override {
        seen.push_back(key);
        return keep;
    }
    std::vector<Key> seen;
    bool keep = true;
};

class KeyboardNavigatorTest : public testing::Test {
protected:
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
    engine::Scene* scene = nullptr;  // not retained: owned by the director

    void SetUp() override {
        // A view of 480 x 800 at one pixel a point makes pixels and points the same size, so the
        // tests can use one set of numbers for both.
        engine::RenderView::getInstance()->setFrameSize(480.0f, 800.0f);
        Director::getInstance()->setRenderView(engine::RenderView::getInstance());
        scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // Runs before the members are destroyed, so the scene is let go while the context and the
    // platform still exist.
    void TearDown() override {
        Director::getInstance()->purge();
        engine::AutoreleasePool::getInstance()->drain();
    }
    // Puts the key in the platform's own queue and runs one frame, in which the director fetches
    // and handles it. Each call is therefore one complete key press, and its effect can be checked
    // straight after.
    void press(Key key) {
        Event event;
        event.type = Event::Type::KeyPressed;
        event.key = key;
        platform.pushEvent(event);
        Director::getInstance()->mainLoop(1.0 / 60.0);
    }
    Node* highlighted() const { return Director::getInstance()->getKeyboardNavigator()->highlighted(); }
    // A 3 x 3 board of tiles 60 points apart, the top-left one at (100, 500).
    Board* board(std::vector<Tile*>& tiles) {
        Board* layer = Board::create();
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Tiles are stored row by row, so the index is 3 * row + column. y grows upwards
                // and falls by 60 with each row: index 5 is row 1, column 2, at (220, 440).
                Tile* tile = Tile::create(100.0f + 60.0f * column, 500.0f - 60.0f * row);
                layer->addChild(tile);
                tiles.push_back(tile);
            }
        }
        scene->addChild(layer);
        return layer;
    }
    // Counts closed line drawings in what the platform has recorded, so callers run drawScene
    // first to have a current picture.
    int highlightRings() const {
        int rings = 0;
        for (const auto& draw : platform.draws()) {
            rings += draw.kind == FakePlatform::DrawRecord::Kind::Lines && draw.closed ? 1 : 0;
        }
        return rings;
    }
};

TEST_F(KeyboardNavigatorTest, ArrowsMoveToTheNearestTargetThatWayAndStopAtTheEdge) {
    std::vector<Tile*> tiles;
    board(tiles);
    press(Key::Down);
    EXPECT_EQ(highlighted(), tiles[0]) << "the first key shows the highlight on the top-left target, no more";
    const struct {
        Key key;
        int expected;
    } walk[] = {{Key::Right, 1}, {Key::Right, 2}, {Key::Right, 2}, {Key::Down, 5}, {Key::Down, 8},
                {Key::Down, 8},  {Key::Left, 7},  {Key::Up, 4},    {Key::Up, 1},   {Key::Up, 1}};
    // Each step starts where the one before ended, so the order of the table matters. A repeated
    // number is an edge: Right on tile 2 stays on 2 and does not wrap to the next row.
    for (const auto& step : walk) {
        press(step.key);
        EXPECT_EQ(highlighted(), tiles[static_cast<std::size_t>(step.expected)]) << "after key " << int(step.key);
    }
}

TEST_F(KeyboardNavigatorTest, FirstKeyPicksTheGridsFirstCardNotAButtonInTheCornerAcross) {
    std::vector<Tile*> tiles;
    Board* layer = board(tiles);
    // Higher than the whole grid, so a rule that simply took the topmost target would choose it
    // first.
    Tile* pause = Tile::create(420.0f, 740.0f);  // top right, above the grid
    layer->addChild(pause);
    press(Key::Right);
    EXPECT_EQ(highlighted(), tiles[0]);
    // The stops on the way are not checked, just where the walk ends.
    press(Key::Up);
    press(Key::Right);
    press(Key::Right);
    press(Key::Up);
    EXPECT_EQ(highlighted(), pause) << "still reachable from the grid";
}

TEST_F(KeyboardNavigatorTest, EnterTapsTheHighlightedTargetAtItsCentre) {
    std::vector<Tile*> tiles;
    Board* layer = board(tiles);
    press(Key::Activate);
    EXPECT_TRUE(layer->began.empty()) << "with nothing highlighted yet, the key only shows the highlight";
    // The highlight is already on the first tile, so this key moves it to the second.
    press(Key::Right);
    press(Key::Activate);
    // The press ran a single frame, so the whole tap, began and ended, fits into it.
    ASSERT_EQ(layer->began.size(), 1u);
    ASSERT_EQ(layer->ended.size(), 1u);
    EXPECT_EQ(layer->began[0], Point(180.0f, 520.0f)) << "the centre of the second tile, in world points";
    EXPECT_EQ(layer->ended[0], Point(180.0f, 520.0f));
    EXPECT_EQ(highlighted(), tiles[1]) << "the highlight stays where it was";
}

TEST_F(KeyboardNavigatorTest, HighlightShowsOnlyAfterAKeyAndGoesWithARealTouch) {
    std::vector<Tile*> tiles;
    board(tiles);
    Director::getInstance()->drawScene();
    EXPECT_EQ(highlightRings(), 0) << "a player who only touches never sees it";
    press(Key::Up);
    Director::getInstance()->drawScene();
    // One highlighted target is drawn as two closed outlines.
    EXPECT_EQ(highlightRings(), 2) << "a ring around the target";
    // The point is near the top left corner of the view, away from the tiles, so the highlight
    // goes even when the touch hits no target.
    platform.pushEvent(Event{Event::Type::TouchBegan, 0, 10.0f, 10.0f});
    platform.pushEvent(Event{Event::Type::TouchEnded, 0, 10.0f, 10.0f});
    Director::getInstance()->mainLoop(1.0 / 60.0);
    EXPECT_EQ(highlighted(), nullptr);
    Director::getInstance()->drawScene();
    EXPECT_EQ(highlightRings(), 0);
}

TEST_F(KeyboardNavigatorTest, TheRingAroundATargetInACornerStaysOnTheScreen) {
    Board* layer = Board::create();
    scene->addChild(layer);
    const int width = platform.pixelWidth();
    const int height = platform.pixelHeight();
    // Both sides need room for a tile of 40 points, or the places below would lie off the screen.
    ASSERT_GT(width, 40);
    ASSERT_GT(height, 40);
    // Tiles of 40 x 40 points flush with two edges each, and one in the middle.
    const Point places[] = {{0.0f, 0.0f},
                            {static_cast<float>(width) - 40.0f, static_cast<float>(height) - 40.0f},
                            {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f}};
    for (const Point& at : places) {
        layer->removeAllChildren();
        layer->addChild(Tile::create(at.x, at.y));
        // Forgets the highlight of the round before, so the next key counts as a first key and
        // shows the new tile, the one target left on the board.
        Director::getInstance()->getKeyboardNavigator()->reset();
        press(Key::Down);
        ASSERT_NE(highlighted(), nullptr);
        Director::getInstance()->drawScene();
        int rings = 0;
        for (const auto& draw : platform.draws()) {
            if (draw.kind != FakePlatform::DrawRecord::Kind::Lines) {
                continue;
            }
            ++rings;
            const float half = draw.lineWidth * 0.5f;
            for (const auto& corner : draw.vertices) {
                EXPECT_GE(corner.x - half, 0.0f) << at;
                EXPECT_LE(corner.x + half, static_cast<float>(width)) << at;
                EXPECT_GE(corner.y - half, 0.0f) << at;
                EXPECT_LE(corner.y + half, static_cast<float>(height)) << at;
            }
        }
        // Also guards the loop above: had no lines been drawn, its corner checks would have passed
        // without running.
        EXPECT_EQ(rings, 2) << at;
    }
}

TEST_F(KeyboardNavigatorTest, OnlyWhatTakesTouchesNowCanBeReached) {
    std::vector<Tile*> tiles;
    Board* layer = board(tiles);
    Recorder recorder;
    auto* item = engine::MenuItem::create(&recorder, menu_selector(Recorder::onItem));
    item->setContentSize(Size(200.0f, 50.0f));
    auto* hidden = engine::MenuItem::create(&recorder, menu_selector(Recorder::onItem));
    // Same size and the same menu as the other item, so visibility is what tells them apart.
    hidden->setContentSize(Size(200.0f, 50.0f));
    hidden->setVisible(false);
    engine::Menu* menu = engine::Menu::createWithItems({item, hidden});
    scene->addChild(menu);
    // Takes the top left tile out of the running, so that the board's first target later on is
    // tile 1.
    tiles[0]->takesTaps = false;

    // A dialog over the board: the board stops taking touches.
    layer->setTouchEnabled(false);
    press(Key::Down);
    EXPECT_EQ(highlighted(), item) << "the dialog's one visible entry is all there is";
    // The highlight is already showing, so this key taps at once and does not merely show it.
    press(Key::Activate);
    EXPECT_EQ(recorder.tapped, std::vector<engine::Ref*>{item}) << "Enter chose it like a tap";

    // The dialog goes: its menu is switched off, the board takes touches again.
    menu->setEnabled(false);
    layer->setTouchEnabled(true);
    // The highlighted item can no longer be tapped, so the key does not move on from it: the
    // choice starts again as for a first key. With tile 0 out, that gives tile 1.
    press(Key::Down);
    EXPECT_EQ(highlighted(), tiles[1]) << "the highlight leaves what cannot be tapped, for the board's top left";
}

TEST_F(KeyboardNavigatorTest, KeyboardDelegatesSeeKeysFirstAndMayKeepThem) {
    std::vector<Tile*> tiles;
    board(tiles);
    // Lives on the stack, so it has to be removed from the navigator before the test ends.
    Keeper keeper;
    engine::KeyboardNavigator* navigator = Director::getInstance()->getKeyboardNavigator();
    navigator->addDelegate(&keeper);
    press(Key::Down);
    EXPECT_EQ(highlighted(), nullptr) << "kept by the delegate";
    keeper.keep = false;
    // The key kept before did not count as the first one: this press shows the highlight on tile 0
    // and does not move it down to tile 3.
    press(Key::Down);
    EXPECT_EQ(highlighted(), tiles[0]) << "passed on";
    navigator->removeDelegate(&keeper);
    press(Key::Right);
    // Two presses came while it was registered; the third followed its removal.
    EXPECT_EQ(keeper.seen.size(), 2u);
    // The one reference left is the object's own from its creation, so what the navigator took it
    // has given back.
    EXPECT_EQ(keeper.getReferenceCount(), 1u) << "let go when removed";
}

}  // namespace
