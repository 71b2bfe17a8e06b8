// Menus driven the way a player drives them: touches queued on the director in window pixels
// and delivered by mainLoop, with a plain layer underneath to see what passes through.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/menus/MenuItemLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/engine/CallRecorder.h"

using engine::Director;
using engine::Menu;
using engine::MenuItem;
using engine::Point;
using engine::Size;
using engine::backend::Event;

namespace {

using Recorder = CallRecorder;

// A layer that claims every touch it is offered, as the game's own layers do.
class LayerBelow : public engine::Layer {
public:
    static LayerBelow* create() {
        auto* layer = new LayerBelow();
        layer->init();
        // Touches are switched on at creation, but the layer gets its first ones after SetUp has
        // put it on the running scene.
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch. The count rises once per touch that gets this far, so zero
    // means the menu swallowed it.
    bool touchBegan(engine::Touch* /*touch*/) override {
        ++began;
        return true;
    }
    int began = 0;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept with a reference of its own, because some tests drain the pool halfway through
        // while entries still name the recorder as their target.
        recorder = Recorder::create();
        recorder->retain();
        scene = engine::Scene::create();
        // Added before any menu, so a menu that gets a touch first does so by its priority and not
        // by having come earlier.
        below = LayerBelow::create();
        scene->addChild(below);
        Director::getInstance()->runWithScene(scene);
    }
    // The scene is purged first, while the recorder that its entries call is still held. The final
    // drain then drops what create() left in the pool.
    void TearDown() override {
        Director::getInstance()->purge();
        recorder->release();
        engine::AutoreleasePool::getInstance()->drain();
    }

    // Entries share one recorder, so a test tells which of them fired by the sender and not by the
    // target.
    MenuItem* item(float width, float height) {
        MenuItem* entry = MenuItem::create(recorder, menu_selector(Recorder::onCall));
        entry->setContentSize(Size(width, height));
        return entry;
    }
    // A 100 x 40 entry at the window centre, in a menu on the stage.
    Menu* centredMenu() {
        // The entry keeps its default position, the menu's origin, so it covers 50 points to
        // either side of the window centre and 20 above and below.
        first = item(100, 40);
        Menu* menu = Menu::createWithItem(first);
        scene->addChild(menu);
        return menu;
    }
    // Touches in world points, turned into the window pixels a platform reports.
    void send(Event::Type type, Point world) {
        Director* director = Director::getInstance();
        // Window pixels are points times the content scale and count y down from the top. With a
        // scale of 2, a point 10 below the top edge becomes y = 20.
        const float scale = director->getContentScaleFactor();
        Event event;
        event.type = type;
        event.x = world.x * scale;
        event.y = (director->getWinSize().height - world.y) * scale;
        director->queueEvent(event);
        // Runs a frame at once, so the event has been delivered when send returns and the
        // expectations can follow directly.
        director->mainLoop(1.0 / 60.0);
    }
    void tap(Point world) {
        send(Event::Type::TouchBegan, world);
        send(Event::Type::TouchEnded, world);
    }
    Point centre() const {
        const Size win = Director::getInstance()->getWinSize();
        return {win.width / 2, win.height / 2};
    }

    // Held by the retain in SetUp. The scene, the layer and the entry below are plain pointers
    // without a reference of their own; they are kept alive by the running scene they belong to.
    Recorder* recorder = nullptr;
    engine::Scene* scene = nullptr;
    LayerBelow* below = nullptr;
    MenuItem* first = nullptr;
};

TEST_F(MenuTest, NewMenuIsATouchEnabledMenuPriorityLayerWithItsOriginAtTheWindowCentre) {
    Menu* menu = centredMenu();
    EXPECT_EQ(menu->getPosition(), centre());
    EXPECT_EQ(menu->getAnchorPoint(), Point(0, 0));
    EXPECT_LT(menu->getTouchPriority(), 0);
    EXPECT_EQ(menu->getTouchPriority(), Menu::kTouchPriority);
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(Director::getInstance()->getTouchDispatcher()->isRegistered(menu));
}

TEST_F(MenuTest, TapOnAnItemActivatesItOnceWithTheItemAsSenderAndIsSwallowed) {
    centredMenu();
    // Close to a corner but inside the entry, whose edges are 50 and 20 points from its centre.
    send(Event::Type::TouchBegan, centre() + Point(45, 15));
    EXPECT_TRUE(first->isSelected()) << "the entry looks pressed while the finger is on it";
    EXPECT_TRUE(recorder->senders.empty()) << "nothing happens before the finger is lifted";
    send(Event::Type::TouchEnded, centre() + Point(45, 15));
    ASSERT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(recorder->senders[0], first);
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(below->began, 0) << "the layer was added first at priority 0; the menu must still come first and swallow";
}

TEST_F(MenuTest, TouchThatLeavesTheItemAndEndsOutsideActivatesNothing) {
    centredMenu();
    send(Event::Type::TouchBegan, centre());
    // 100 points up is far outside the entry, which ends 20 above the centre, and no other entry
    // is there to take over the selection.
    send(Event::Type::TouchMoved, centre() + Point(0, 100));
    EXPECT_FALSE(first->isSelected()) << "leaving the entry unselects it";
    send(Event::Type::TouchEnded, centre() + Point(0, 100));
    EXPECT_TRUE(recorder->senders.empty());
    EXPECT_EQ(below->began, 0) << "the touch stays the menu's after it left the entry";
}

// No move is sent, so the entry is still selected when the touch ends. The menu has to test the
// end's own position rather than fire whatever was selected last.
TEST_F(MenuTest, EndingWithoutAMoveOutsideTheItemActivatesNothing) {
    centredMenu();
    send(Event::Type::TouchBegan, centre());
    send(Event::Type::TouchEnded, centre() + Point(0, 100));
    EXPECT_TRUE(recorder->senders.empty());
    EXPECT_FALSE(first->isSelected());
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndOnlyTheItemUnderItAtTheEndFires) {
    Menu* menu = centredMenu();
    MenuItem* second = item(100, 40);
    // The second entry covers -80 to -40 below the origin and the first +20 to -20, so each point
    // used here belongs to one entry only.
    second->setPosition(0, -60);
    menu->addChild(second);

    send(Event::Type::TouchBegan, centre());
    send(Event::Type::TouchMoved, centre() + Point(0, -60));
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), second);
    send(Event::Type::TouchMoved, centre() + Point(10, 5));
    EXPECT_TRUE(first->isSelected()) << "coming back onto an entry selects it again";
    EXPECT_FALSE(second->isSelected());
    send(Event::Type::TouchEnded, centre() + Point(10, 5));
    ASSERT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(recorder->senders[0], first);
}

TEST_F(MenuTest, OverlappingItemsGiveTheTouchToTheOneDrawnOnTop) {
    Menu* menu = centredMenu();
    // All three entries cover the same area. The winner is neither the first nor the last one
    // added, so only the z-order can pick it.
    MenuItem* top = item(100, 40);
    menu->addChild(top, 5);
    MenuItem* later = item(100, 40);
    menu->addChild(later, 0);  // after first at the same z-order: drawn above first, below top
    tap(centre());
    ASSERT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(recorder->senders[0], top);
}

TEST_F(MenuTest, CancelledTouchUnselectsWithoutActivating) {
    centredMenu();
    send(Event::Type::TouchBegan, centre());
    // Cancelled on the entry itself, where an ordinary end would have fired it.
    send(Event::Type::TouchCancelled, centre());
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(recorder->senders.empty());
}

// Whatever makes the entry unreachable, the touch goes on to the layer underneath.
struct PassThroughCase {
    // Also used as the name of the test run, so it has to be a valid identifier and differ from
    // case to case.
    const char* name;
    // Gets the menu and its only entry once they are on the stage, so each change has to take
    // effect on a menu that already receives touches.
    std::function<void(Menu*, MenuItem*)> prepare;
};

void PrintTo(const PassThroughCase& c, std::ostream* os) { *os << c.name; }

class MenuPassThroughTest : public MenuTest, public ::testing::WithParamInterface<PassThroughCase> {};

TEST_P(MenuPassThroughTest, TouchReachesTheLayerBelowAndActivatesNothing) {
    Menu* menu = centredMenu();
    GetParam().prepare(menu, first);
    tap(centre());
    EXPECT_EQ(below->began, 1);
    EXPECT_TRUE(recorder->senders.empty());
}

// The cases fall into two kinds: a menu that must take no touch at all, and a working menu that
// finds no entry to give it to because the entry was moved away, disabled or hidden. Both must
// decline the touch instead of swallowing it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPassThroughTest,
    ::testing::Values(PassThroughCase{"TouchOnNoItem", [](Menu*, MenuItem* item) { item->setPosition(0, 300); }},
                      PassThroughCase{"MenuDisabled", [](Menu* menu, MenuItem*) { menu->setEnabled(false); }},
                      PassThroughCase{"MenuTouchSwitchedOff",
                                      [](Menu* menu, MenuItem*) { menu->setTouchEnabled(false); }},
                      PassThroughCase{"MenuHidden", [](Menu* menu, MenuItem*) { menu->setVisible(false); }},
                      PassThroughCase{"ItemDisabled", [](Menu*, MenuItem* item) { item->setEnabled(false); }},
                      PassThroughCase{"ItemHidden", [](Menu*, MenuItem* item) { item->setVisible(false); }}),
    [](const ::testing::TestParamInfo<PassThroughCase>& param) { return std::string(param.param.name); });

TEST_F(MenuTest, HiddenAncestorHidesTheMenuFromTouches) {
    engine::Node* holder = engine::Node::create();
    scene->addChild(holder);
    first = item(100, 40);
    holder->addChild(Menu::createWithItem(first));
    // The menu and its entry remain visible by their own flags. The menu has to look up through
    // its parents to find out that it is not shown.
    holder->setVisible(false);
    tap(centre());
    EXPECT_EQ(below->began, 1);
    EXPECT_TRUE(recorder->senders.empty());
}

TEST_F(MenuTest, ReEnabledMenuTakesTouchesAgain) {
    Menu* menu = centredMenu();
    menu->setEnabled(false);
    tap(centre());
    menu->setEnabled(true);
    tap(centre());
    // Only the first tap got through; the second was swallowed again, so the count stays at 1
    // while the recorder gets its one call.
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(recorder->senders.size(), 1u);
}

TEST_F(MenuTest, MenuSwitchedOffUnderTheFingerNeitherShowsPressedNorFires) {
    Menu* menu = centredMenu();
    send(Event::Type::TouchBegan, centre());
    // Disabling must drop the selection at once, without waiting for another event. The move that
    // follows lies on the entry and must not select it again. The layer gets nothing, since the
    // menu had already claimed this touch when it began.
    menu->setEnabled(false);
    EXPECT_FALSE(first->isSelected());
    send(Event::Type::TouchMoved, centre() + Point(1, 1));
    EXPECT_FALSE(first->isSelected());
    send(Event::Type::TouchEnded, centre());
    EXPECT_TRUE(recorder->senders.empty());
    EXPECT_EQ(below->began, 0);
}

TEST_F(MenuTest, MenuThatLeavesTheStageMidTouchTakesTheNextTouch) {
    Menu* menu = centredMenu();
    // Leaving the scene gives up the scene's reference, so the test holds one until the menu has
    // been added back.
    menu->retain();
    send(Event::Type::TouchBegan, centre());
    // Taken off without cleanup, because the same menu goes back on the stage below.
    menu->removeFromParentAndCleanup(false);
    EXPECT_FALSE(first->isSelected()) << "no end will reach a menu that left the stage";
    send(Event::Type::TouchEnded, centre());
    scene->addChild(menu);
    menu->release();
    tap(centre());
    // The menu must have forgotten the interrupted touch when it left; still waiting for that
    // one's end, it would turn the new touch away.
    EXPECT_EQ(recorder->senders.size(), 1u);
}

// Callbacks that pull the ground from under the menu: none may crash (the sanitizer build
// checks the memory), and what is left must still work.
TEST_F(MenuTest, CallbackThatDisablesTheMenuLetsLaterTouchesThrough) {
    Menu* menu = centredMenu();
    // The menu is switched off from inside its own touch handling. The first tap still counts as
    // its one call, and the second finds a disabled menu and reaches the layer.
    recorder->reaction = [menu](engine::Ref*) { menu->setEnabled(false); };
    tap(centre());
    tap(centre());
    EXPECT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(below->began, 1);
}

TEST_F(MenuTest, CallbackThatRemovesItsOwnItemFreesItAfterTheCall) {
    Menu* menu = centredMenu();
    engine::AutoreleasePool::getInstance()->drain();  // the menu now holds the item's only reference
    const std::size_t before = engine::Ref::liveObjectCount();
    // Removal takes away the last reference while the entry is still in the middle of activating,
    // so the entry has to be kept alive until the call returns.
    recorder->reaction = [](engine::Ref* sender) { static_cast<MenuItem*>(sender)->removeFromParent(); };
    tap(centre());
    ASSERT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(menu->getChildrenCount(), 0u);
    // The count is taken after another drain because the entry may have been handed to the pool.
    // Exactly one object fewer means that the entry went and that the tap left nothing behind.
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before - 1) << "the removed item must be freed, once";
    tap(centre());
    EXPECT_EQ(below->began, 1);
}

TEST_F(MenuTest, CallbackThatRemovesTheWholeMenuDoesNotCrash) {
    Menu* menu = centredMenu();
    // Leaves the scene as the menu's only owner, so the callback removes the last reference while
    // the menu's own touch code is still running.
    engine::AutoreleasePool::getInstance()->drain();
    recorder->reaction = [menu](engine::Ref*) { menu->removeFromParent(); };
    tap(centre());
    // What remains is the plain layer from SetUp.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    tap(centre());
    EXPECT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(below->began, 1);
}

TEST_F(MenuTest, ItemRemovedWhileTouchedIsNotActivated) {
    centredMenu();
    send(Event::Type::TouchBegan, centre());
    // Removed between the begin and the end of a touch, so the menu must not hold on to the entry
    // as its selection.
    first->removeFromParent();
    send(Event::Type::TouchEnded, centre());
    EXPECT_TRUE(recorder->senders.empty());
}

TEST_F(MenuTest, TouchBandsMeetHalfwayAndTheOuterOnesGrowToTheLeastHeight) {
    MenuItem* a = item(60, 20);
    MenuItem* b = item(100, 20);
    MenuItem* c = item(80, 20);
    Menu* menu = Menu::createWithItems({a, b, c});
    scene->addChild(menu);
    menu->alignItemsVerticallyWithPadding(10);  // a from +40 to +20, b +10 to -10, c -20 to -40
    EXPECT_EQ(menu->touchRect(b), b->rect()) << "no bands unless asked for";
    // Each band is 200 wide. The edge between a and b lies in the middle of their gap, (20 + 10) /
    // 2 = 15, and a grows from there to 15 + 40 = 55. The band of b ends at 15 on both sides and
    // stays 30 high, because its neighbours leave no room for 40.
    menu->setTouchBands(200, 40);
    EXPECT_EQ(menu->touchRect(a), engine::Rect(-100, 15, 200, 40)) << "from halfway to b, up to 40 tall";
    EXPECT_EQ(menu->touchRect(b), engine::Rect(-100, -15, 200, 30)) << "halfway to both neighbours";
    EXPECT_EQ(menu->touchRect(c), engine::Rect(-100, -55, 200, 40));

    // Points close to the edges of the bands, most of them outside the entries' own boxes: (0, 16)
    // and (90, 14) lie on either side of the border at 15, and x = -95 is far beyond the 60-point
    // width of a.
    const struct {
        Point at;  // from the menu's origin
        MenuItem* hits;
    } taps[] = {{{-95, 50}, a}, {{90, 14}, b}, {{0, 16}, a}, {{0, -16}, c}, {{0, -54}, c}};
    for (const auto& t : taps) {
        recorder->senders.clear();
        tap(centre() + t.at);
        ASSERT_EQ(recorder->senders.size(), 1u) << t.at;
        EXPECT_EQ(recorder->senders[0], t.hits) << t.at;
    }
    recorder->senders.clear();
    // One point past the top band, which ends at 55, and then one past the right edge at 100.
    tap(centre() + Point(0, 56));
    tap(centre() + Point(101, 0));
    EXPECT_TRUE(recorder->senders.empty()) << "outside every band";
    EXPECT_EQ(below->began, 2) << "left to the layer below";
}

TEST_F(MenuTest, ABandNeverShrinksAnEntryAndALoneEntrySitsInTheMiddleOfItsBand) {
    MenuItem* tall = item(300, 60);
    // These menus are not put on the stage: the bands follow from the layout alone.
    Menu* menu = Menu::createWithItem(tall);
    menu->setTouchBands(100, 44);
    EXPECT_EQ(menu->touchRect(tall), tall->rect()) << "wider and taller than the band";
    MenuItem* small = item(20, 10);
    Menu* lone = Menu::createWithItem(small);
    lone->setTouchBands(100, 44);
    // Without neighbours the band spreads evenly around the entry's middle, 44/2 = 22 up and down
    // and 100/2 = 50 to each side.
    EXPECT_EQ(lone->touchRect(small), engine::Rect(-50, -22, 100, 44));
}

TEST_F(MenuTest, NoMenuTakesATouchWhileAnotherSceneWaitsToRun) {
    centredMenu();
    Director::getInstance()->replaceScene(engine::Scene::create());
    Director* director = Director::getInstance();
    // Both events are queued before a single frame runs. The helper send() would run a frame after
    // the first one, and the new scene could have taken over before the touch ended.
    for (const Event::Type type : {Event::Type::TouchBegan, Event::Type::TouchEnded}) {
        Event event;
        event.type = type;
        event.x = centre().x;
        event.y = director->getWinSize().height - centre().y;
        director->queueEvent(event);
    }
    director->mainLoop(1.0 / 60.0);
    EXPECT_TRUE(recorder->senders.empty()) << "the scene was on its way out";
}

TEST_F(MenuTest, CreateWithItemsKeepsTheirOrderAndSkipsNulls) {
    MenuItem* a = item(10, 10);
    MenuItem* b = item(10, 10);
    // The null is in the middle, so the test sees both that it is skipped and that the entries
    // around it keep their order.
    Menu* menu = Menu::createWithItems({a, nullptr, b});
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildren()[0], a);
    EXPECT_EQ(menu->getChildren()[1], b);
}

TEST_F(MenuTest, AlignVerticallyStacksBoxesTopToBottomAroundTheMenuOrigin) {
    MenuItem* a = item(50, 10);
    MenuItem* b = item(80, 20);
    MenuItem* c = item(30, 30);
    Menu* menu = Menu::createWithItems({a, b, c});
    menu->alignItemsVerticallyWithPadding(5);
    // Block: 10 + 20 + 30 + 2 x 5 = 70 high, from +35 down to -35.
    EXPECT_EQ(a->getPosition(), Point(0, 30));   // 35 - 10/2
    EXPECT_EQ(b->getPosition(), Point(0, 10));   // 35 - 10 - 5 - 20/2
    EXPECT_EQ(c->getPosition(), Point(0, -20));  // -35 + 30/2
    // The gap lies between the boxes, not between the centres, so it stays the same for entries of
    // different heights.
    EXPECT_EQ(a->rect().getMinY() - b->rect().getMaxY(), 5.0f);
    EXPECT_EQ(b->rect().getMinY() - c->rect().getMaxY(), 5.0f);

    menu->alignItemsVertically();
    EXPECT_EQ(a->getPosition(), Point(0, 30)) << "the default gap is 5 points";
}

TEST_F(MenuTest, AlignVerticallyUsesScaledHeightsAndCentresBoxesWhateverTheAnchor) {
    MenuItem* scaled = item(40, 10);
    scaled->setScale(2.0f);  // a 80 x 20 box
    MenuItem* corner = item(60, 20);
    // With this anchor the position is the lower-left corner, so the entry has to be placed at
    // (-30, -25) for its box to be centred. That is why the boxes are compared here and not the
    // positions.
    corner->setAnchorPoint(Point(0, 0));
    Menu* menu = Menu::createWithItems({scaled, corner});
    menu->alignItemsVerticallyWithPadding(10);
    // Block: 20 + 10 + 20 = 50, from +25 to -25.
    EXPECT_EQ(scaled->rect(), engine::Rect(-40, 5, 80, 20));
    EXPECT_EQ(corner->rect(), engine::Rect(-30, -25, 60, 20));
}

TEST_F(MenuTest, AlignedItemsAreHitWhereTheyAreShown) {
    MenuItem* a = item(100, 40);
    MenuItem* b = item(100, 40);
    Menu* menu = Menu::createWithItems({a, b});
    scene->addChild(menu);
    menu->alignItemsVerticallyWithPadding(20);  // a centred at +30, b at -30
    // Moved after aligning, which puts b at 50 - 30 = 20 above the window centre. Had the hit test
    // ignored the move, that point would lie in a, which covered +10 to +50 before.
    menu->setPosition(menu->getPosition() + Point(0, 50));
    tap(centre() + Point(0, 50 - 30));
    ASSERT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(recorder->senders[0], b);
}

}  // namespace

TEST_F(MenuTest, AMenuShownAgainAfterItsCallbackRemovedItKeepsItsEntriesAtTheirSize) {
    // Dialogs live as long as the process: removed with cleanup by an entry's own callback,
    // then shown again, many times.
    engine::Label* label = engine::Label::create("Continue", "font/Bayday.ttf", 20.0f);
    engine::MenuItemLabel* entry = engine::MenuItemLabel::create(label, recorder, menu_selector(Recorder::onCall));
    Menu* menu = Menu::createWithItem(entry);
    // The callback removes the menu from its only parent, so this reference keeps it for the next
    // round.
    menu->retain();
    // The entry's timers stop once it is off the stage, so no zoom back can play out. The scale
    // has to be put right at once.
    recorder->reaction = [menu](engine::Ref*) { menu->removeFromParentAndCleanup(true); };
    for (int shown = 0; shown < 3; ++shown) {
        scene->addChild(menu);
        send(Event::Type::TouchBegan, centre());
        // Twelve frames of 1/60 second make 0.2 seconds, so the entry is at its full zoom when it
        // is released.
        for (int i = 0; i < 12; ++i) {
            Director::getInstance()->mainLoop(1.0 / 60.0);  // the zoom in finishes
        }
        send(Event::Type::TouchEnded, centre());
        // Read right after the end, with no frames in between. A leftover zoom would become the
        // new resting scale and grow with each showing: 1.2, then 1.44, then 1.73.
        EXPECT_FLOAT_EQ(entry->getScale(), 1.0f) << "after showing " << shown + 1;
    }
    // One call per showing: the menu took touches again each time it came back.
    EXPECT_EQ(recorder->senders.size(), 3u);
    menu->release();
}
