// Menu entries on their own: callbacks, looks per state, the text entry's zoom and colours,
// and the toggle's states. Timers only run on the stage, so the zoom tests put the entry in a
// running scene and step the director with virtual time.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/menus/MenuItemLabel.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/menus/MenuItemToggle.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/Platform.h"
#include "support/engine/CallRecorder.h"
#include "support/engine/FakePlatform.h"

using engine::ColorRGB;
using engine::Director;
using engine::MenuItem;
using engine::MenuItemLabel;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Records, besides the senders, the toggle's state as the callback saw it.
class Recorder : public CallRecorder {
public:
    // The reaction captures this, so it stays tied to this one object. The fixture keeps the
    // recorder as a member and hands out its address, which keeps that capture valid for a whole
    // test.
    Recorder() {
        reaction = [this](engine::Ref* sender) {
            // Senders that are not toggles give null here and add no index, so indices can be
            // shorter than senders when a test mixes entry types.
            if (auto* toggle = dynamic_cast<MenuItemToggle*>(sender)) {
                indices.push_back(toggle->getSelectedIndex());
            }
        };
    }
    // One index for each call a toggle made, read during the call. Two activations of a two-state
    // toggle leave {1, 0}.
    std::vector<unsigned> indices;
};

class MenuItemTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the recorder, and in derived fixtures
    // the platform and its context, still exist while the scene and the pooled objects go. The
    // pool is drained last to drop the references that create() left there.
    void TearDown() override {
        Director::getInstance()->purge();
        engine::AutoreleasePool::getInstance()->drain();
    }
    // A bare node with a size is enough to stand for a picture: the layout and visibility tests
    // need no texture or platform.
    static Node* picture(float width, float height) {
        Node* node = Node::create();
        node->setContentSize(Size(width, height));
        return node;
    }
    // A toggle state without a target of its own, so that whatever the recorder receives must come
    // from the toggle around it.
    static MenuItem* state(float width, float height) {
        MenuItem* item = MenuItem::create(nullptr, nullptr);
        item->setContentSize(Size(width, height));
        return item;
    }
    // Puts a node on a running scene so that its timers run.
    static void stage(Node* node) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
    }
    // Each call is one frame of the given length: step(1.0) is a single frame lasting a second,
    // not sixty short ones. A zoom must therefore cope with a frame much longer than itself.
    static void step(double seconds) { Director::getInstance()->mainLoop(seconds); }

    Recorder recorder;
};

// Three activations, the middle one while disabled, must give two calls. The count is asserted
// before the senders are indexed.
TEST_F(MenuItemTest, ActivateCallsTheTargetWithTheItemOnlyWhileEnabled) {
    MenuItem* item = MenuItem::create(&recorder, menu_selector(Recorder::onCall));
    item->activate();
    item->setEnabled(false);
    item->activate();
    EXPECT_FALSE(item->isEnabled());
    item->setEnabled(true);
    item->activate();
    ASSERT_EQ(recorder.senders.size(), 2u);
    EXPECT_EQ(recorder.senders[0], item);
    EXPECT_EQ(recorder.senders[1], item);

    MenuItem* orphan = MenuItem::create(nullptr, nullptr);
    orphan->activate();  // no target: nothing to call, nothing to crash
    // A target can be given after creation; the same entry that called nothing a line earlier now
    // reports itself as the sender.
    orphan->setTarget(&recorder, menu_selector(Recorder::onCall));
    orphan->activate();
    EXPECT_EQ(recorder.senders.back(), orphan);
}

TEST_F(MenuItemTest, RectIsTheDisplayedBoxInTheParentsSpace) {
    MenuItem* item = state(40, 20);
    EXPECT_EQ(item->getAnchorPoint(), Point(0.5f, 0.5f));
    item->setPosition(100, 50);
    // With the anchor in the middle the box starts half a size before the position: 100 - 40/2 =
    // 80 and 50 - 20/2 = 40.
    EXPECT_EQ(item->rect(), Rect(80, 40, 40, 20));
    item->setScale(2.0f);
    // The scale works around the anchor, so the box grows to both sides: 80 x 40, starting at 100
    // - 80/2 = 60 and 50 - 40/2 = 30.
    EXPECT_EQ(item->rect(), Rect(60, 30, 80, 40));
}

TEST_F(MenuItemTest, LabelItemTakesItsLabelsSizeAndForwardsItsColour) {
    engine::Label* label = engine::Label::create("Play", "font/Bayday.ttf", 20);
    MenuItemLabel* item = MenuItemLabel::create(label, &recorder, menu_selector(Recorder::onCall));
    EXPECT_EQ(item->getLabel(), label);
    EXPECT_EQ(label->getParent(), item);
    // Without this, the size comparisons that follow would also hold for a label that measured
    // nothing, with both sizes zero.
    EXPECT_GT(label->getContentSize().width, 0.0f);
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    EXPECT_EQ(item->rect().size, label->getContentSize());

    item->setColor(ColorRGB{255, 100, 7});
    EXPECT_EQ(label->getColor(), (ColorRGB{255, 100, 7}));
    EXPECT_EQ(item->getColor(), (ColorRGB{255, 100, 7}));

    item->activate();
    EXPECT_EQ(recorder.senders, std::vector<engine::Ref*>{item});
}

// The entry has to remember the chosen colour apart from the one its label shows. A colour set
// while disabled replaces the remembered one, so enabling brings back {1, 2, 3} and not the
// earlier {255, 100, 7}.
TEST_F(MenuItemTest, DisabledLabelItemIsGreyAndGetsItsColourBackWhenEnabled) {
    engine::Label* label = engine::Label::create("Play", "font/Bayday.ttf", 20);
    MenuItemLabel* item = MenuItemLabel::create(label, nullptr, nullptr);
    item->setColor(ColorRGB{255, 100, 7});
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), MenuItemLabel::kDisabledColor);
    item->setColor(ColorRGB{1, 2, 3});  // chosen while disabled: shown once enabled
    EXPECT_EQ(label->getColor(), MenuItemLabel::kDisabledColor);
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), (ColorRGB{1, 2, 3}));
}

TEST_F(MenuItemTest, LabelItemZoomsInWhileSelectedAndBackAfterwards) {
    MenuItemLabel* item = MenuItemLabel::create(engine::Label::create("Go", "font/Bayday.ttf", 20), nullptr, nullptr);
    stage(item);
    item->selected();
    EXPECT_TRUE(item->isSelected());
    // Half the time gives half the way: from 1.0 towards 1.2 that is 1.1. The check allows a small
    // tolerance because the value is computed in the middle of the zoom.
    step(MenuItemLabel::kZoomDuration / 2);
    EXPECT_NEAR(item->getScale(), 1.1f, 1e-4f);
    // One and a half durations have now passed since the press. The exact comparison shows that
    // the zoom stops at its end value and does not run on past it.
    step(MenuItemLabel::kZoomDuration);
    EXPECT_FLOAT_EQ(item->getScale(), MenuItemLabel::kZoomScale);
    item->unselected();
    EXPECT_FALSE(item->isSelected());
    step(MenuItemLabel::kZoomDuration * 2);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
}

// The zoom multiplies the scale the entry had at rest: 2.0 x 1.2 = 2.4. The second press comes
// when the scale is about 2.2. Taking that as the new rest would zoom to 2.64 and settle at 2.2, a
// little larger with every hurried press.
TEST_F(MenuItemTest, PressAgainDuringTheZoomBackDoesNotGrowTheRestingScale) {
    MenuItemLabel* item = MenuItemLabel::create(engine::Label::create("Go", "font/Bayday.ttf", 20), nullptr, nullptr);
    item->setScale(2.0f);
    stage(item);
    item->selected();
    step(1.0);
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);
    item->unselected();
    step(MenuItemLabel::kZoomDuration / 2);
    item->selected();  // halfway back
    step(1.0);
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);
    item->unselected();
    step(1.0);
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);
}

// The two pictures differ in size on purpose: 40 x 20 can only come from the normal one, not from
// the 10 x 10 selected one.
TEST_F(MenuItemTest, SpriteItemIsAsLargeAsItsNormalPictureAndStartsItAtItsCorner) {
    Node* normal = picture(40, 20);
    MenuItemSprite* item = MenuItemSprite::create(normal, picture(10, 10), nullptr, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    EXPECT_EQ(normal->boundingBox(), Rect(0, 0, 40, 20)) << "the picture fills the item from its lower-left corner";

    Node* centred = picture(40, 20);
    // A centred anchor means the item has to place the picture at (20, 10) for its box to begin at
    // (0, 0). Leaving it at the origin would put the box at (-20, -10).
    centred->setAnchorPoint(Point(0.5f, 0.5f));
    MenuItemSprite* other = MenuItemSprite::create(centred, nullptr, nullptr, nullptr);
    EXPECT_EQ(centred->boundingBox(), Rect(0, 0, 40, 20));
    EXPECT_EQ(other->getContentSize(), Size(40, 20));
}

// A 128-pixel tile shown at 40 x 40 points on a 320 x 480 screen, sized the way the game sizes
// its pictures: the texture scaled down, the content size set to the shown size, anchor (0, 0).
// Taking the item's size from the picture's bounding box counted the scale twice: the item was
// 12.5 points wide, beside the picture, and a tap on the drawn picture did nothing.
class SizedPictureTest : public MenuItemTest, public ::testing::WithParamInterface<bool> {
protected:
    // Surface and frame are both 320 x 480, so one window pixel is one world point; drawnPicture
    // and tapAt rely on that when they flip y with a plain 480. The texture size is registered
    // here, before a test creates its first tile.
    void SetUp() override {
        engine::backend::SurfaceConfig config;
        config.pixelWidth = 320;
        config.pixelHeight = 480;
        platform.openSurface(config);
        platform.setTextureSize("tile.png", 128, 128);
        engine::RenderView::getInstance()->setFrameSize(320, 480);
        Director::getInstance()->setRenderView(engine::RenderView::getInstance());
    }
    static engine::Sprite* sizedTile() {
        engine::Sprite* tile = engine::Sprite::create("tile.png");
        // 40 / 128 = 0.3125, which draws the 128-pixel texture 40 points wide.
        tile->setScale(40.0f / 128.0f);
        // From here on the content size already is the shown size. Multiplying it by the scale
        // once more gives 40 x 0.3125 = 12.5, so the item must take the content size as it stands.
        tile->setContentSize(Size(40, 40));
        tile->setAnchorPoint(Point(0, 0));
        return tile;
    }
    // The drawn picture in world points.
    Rect drawnPicture() {
        Director::getInstance()->drawScene();
        for (const auto& draw : platform.draws()) {
            if (draw.kind == FakePlatform::DrawRecord::Kind::Texture) {
                // Draw records count y down from the top and give the upper edge, while world
                // points count up and a Rect starts at its lower edge. Hence both the y and the
                // height are taken from 480.
                return {draw.dst.x, 480.0f - draw.dst.y - draw.dst.h, draw.dst.w, draw.dst.h};
            }
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and an empty box is returned.
        ADD_FAILURE() << "no picture drawn";
        return {};
    }
    // Begin and end are queued in separate frames, so the menu has handled the press before the
    // release arrives. World y is flipped into window pixels counted from the top.
    void tapAt(const Point& world) {
        for (auto type : {engine::backend::Event::Type::TouchBegan, engine::backend::Event::Type::TouchEnded}) {
            engine::backend::Event event;
            event.type = type;
            event.x = world.x;
            event.y = 480.0f - world.y;
            Director::getInstance()->queueEvent(event);
            step(1.0 / 60.0);
        }
    }
    // Must be declared before the context that takes its address: members are destroyed in reverse
    // order, so the context goes while the platform still exists.
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
};

TEST_P(SizedPictureTest, ItemIsWhereItsPictureIsDrawnAndATapOnThePictureChoosesIt) {
    const bool toggle = GetParam();
    MenuItem* item = nullptr;
    if (toggle) {
        // Only the toggle has a target, not the two sprite items inside it. A tap has to reach the
        // recorder with the toggle as its sender.
        item = MenuItemToggle::createWithTarget(&recorder, menu_selector(Recorder::onCall),
                                                MenuItemSprite::create(sizedTile(), nullptr, nullptr, nullptr),
                                                MenuItemSprite::create(sizedTile(), nullptr, nullptr, nullptr));
    } else {
        item = MenuItemSprite::create(sizedTile(), sizedTile(), &recorder, menu_selector(Recorder::onCall));
    }
    EXPECT_EQ(item->getContentSize(), Size(40, 40));
    engine::Menu* menu = engine::Menu::createWithItem(item);
    stage(menu);
    const Rect drawn = drawnPicture();
    // The menu's origin is the window centre (160, 240) and the entry sits on it, so a 40 x 40
    // picture covers 160 - 20 = 140 to 180 and 240 - 20 = 220 to 260.
    EXPECT_EQ(drawn, Rect(140, 220, 40, 40));
    EXPECT_EQ(item->rect(), Rect(-20, -20, 40, 40)) << "the item's box, around the menu's origin at the centre";

    // The middle and a point just inside two opposite corners: (160, 240), (179, 259) and (141,
    // 221). A box of the wrong size or place would miss at least one of them.
    for (const Point& point : {Point(drawn.getMidX(), drawn.getMidY()), Point(drawn.getMaxX() - 1, drawn.getMaxY() - 1),
                               Point(drawn.getMinX() + 1, drawn.getMinY() + 1)}) {
        // Cleared for each tap so that every point must produce exactly one call. A toggle turns
        // to its other state between taps, which has a tile of the same size and so stays under
        // the next point.
        recorder.senders.clear();
        tapAt(point);
        EXPECT_EQ(recorder.senders, std::vector<engine::Ref*>{item}) << "a tap at " << point;
    }
}

// Names the two runs by kind instead of by index. Test names may hold only letters, digits and
// underscores, so these are written without spaces.
INSTANTIATE_TEST_SUITE_P(ItemKinds, SizedPictureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "ToggleOfTwoSpriteItems" : "SpriteItem";
                         });

// Which picture is visible for each state, with and without the optional pictures.
struct SpriteLookCase {
    // The first two fields say which optional pictures the item is given, the next two which state
    // it is put into. The normal picture is there in each case.
    bool hasSelected;
    bool hasDisabled;
    bool enabled;
    bool selected;
    int shown;  // 0 normal, 1 selected, 2 disabled
};

// googletest finds this by the argument's type, so it has to stay in the same namespace as
// SpriteLookCase. A case with only the selected picture, disabled, reads "disabled with selected
// picture, without disabled picture".
void PrintTo(const SpriteLookCase& c, std::ostream* os) {
    *os << (c.enabled ? "enabled" : "disabled") << (c.selected ? " selected" : "") << " with"
        << (c.hasSelected ? "" : "out") << " selected picture, with" << (c.hasDisabled ? "" : "out")
        << " disabled picture";
}

class SpriteLookTest : public MenuItemTest, public ::testing::WithParamInterface<SpriteLookCase> {};

TEST_P(SpriteLookTest, ShowsExactlyThePictureOfItsState) {
    const SpriteLookCase& c = GetParam();
    // The array order matches the numbers used in shown, so an index can be compared with it
    // directly. A null entry is a picture the item was not given.
    Node* pictures[3] = {picture(10, 10), c.hasSelected ? picture(10, 10) : nullptr,
                         c.hasDisabled ? picture(10, 10) : nullptr};
    MenuItemSprite* item = MenuItemSprite::create(pictures[0], pictures[1], pictures[2], nullptr, nullptr);
    item->setEnabled(c.enabled);
    if (c.selected) {
        item->selected();
    }
    for (int i = 0; i < 3; ++i) {
        // Missing pictures are skipped; the normal one always exists, so a state that falls back
        // is still checked through picture 0.
        if (pictures[i] != nullptr) {
            EXPECT_EQ(pictures[i]->isVisible(), i == c.shown) << "picture " << i;
        }
    }
    if (c.selected) {
        item->unselected();
        // At rest the normal picture shows unless the item is disabled and has a picture for that.
        // The listed cases press only enabled items, so here the normal picture must be back each
        // time.
        EXPECT_EQ(pictures[0]->isVisible(), c.enabled || !c.hasDisabled) << "back to rest after the press";
    }
}

// The first three cases have all pictures and show one each. The last three check the fallback: a
// pressed item without a selected picture, and a disabled one without a disabled picture, both
// show the normal one, even when the other optional picture exists.
INSTANTIATE_TEST_SUITE_P(
    States, SpriteLookTest,
    ::testing::Values(SpriteLookCase{true, true, true, false, 0}, SpriteLookCase{true, true, true, true, 1},
                      SpriteLookCase{true, true, false, false, 2}, SpriteLookCase{false, true, true, true, 0},
                      SpriteLookCase{true, false, false, false, 0}, SpriteLookCase{false, false, true, true, 0}));

// The node becomes the item's normal picture first, so it already has a parent when it is offered
// again as the selected one and is left out. Pressing then falls back to the normal picture, which
// must not be hidden.
TEST_F(MenuItemTest, SpriteItemRefusesAPictureShownElsewhere) {
    Node* shared = picture(10, 10);
    MenuItemSprite* item = MenuItemSprite::create(shared, shared, nullptr, nullptr);
    EXPECT_EQ(item->getNormalImage(), shared);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    item->selected();
    EXPECT_TRUE(shared->isVisible());
}

TEST_F(MenuItemTest, ImageItemShowsSpritesOfItsFilesAndSkipsTheOnesNotNamed) {
    FakePlatform platform;
    platform.setTextureSize("close.png", 60, 30);
    platform.setTextureSize("close_down.png", 60, 30);
    // Declared after the platform it points to, so it is destroyed first when the test returns.
    engine::EngineContext context(&platform);
    engine::MenuItemImage* item = engine::MenuItemImage::create("close.png", "close_down.png", nullptr, &recorder,
                                                                menu_selector(Recorder::onCall));
    ASSERT_NE(item, nullptr);
    auto* normal = dynamic_cast<engine::Sprite*>(item->getNormalImage());
    // Stops the test here, since the size check below reads through this pointer.
    ASSERT_NE(normal, nullptr);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(item->getSelectedImage()), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getContentSize(), normal->boundingBox().size);
    EXPECT_GT(item->getContentSize().width, 0.0f);
    item->activate();
    EXPECT_EQ(recorder.senders, std::vector<engine::Ref*>{item});

    // An empty name for the selected picture means none, just as null does. An unknown name for
    // the normal picture is different: it still yields a picture.
    engine::MenuItemImage* missing = engine::MenuItemImage::create("no-such.png", "", nullptr, nullptr);
    ASSERT_NE(missing, nullptr) << "a missing picture shows the placeholder";
    EXPECT_NE(missing->getNormalImage(), nullptr);
    EXPECT_EQ(missing->getSelectedImage(), nullptr);
}

TEST_F(MenuItemTest, ToggleAdvancesBeforeItCallsBackAndWraps) {
    MenuItem* on = state(40, 40);
    MenuItem* off = state(30, 20);
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(&recorder, menu_selector(Recorder::onCall), on, off);
    EXPECT_EQ(toggle->getSubItems()->count(), 2u);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildren(), std::vector<Node*>{on}) << "only the current state is shown";
    EXPECT_EQ(toggle->getContentSize(), Size(40, 40));

    toggle->activate();
    toggle->activate();
    // The callback reads the index after the turn: 1 after the first activation, then back to 0.
    // Calling back before turning would record {0, 1}.
    EXPECT_EQ(recorder.indices, (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(recorder.senders, (std::vector<engine::Ref*>{toggle, toggle}));
    toggle->activate();
    EXPECT_EQ(toggle->getChildren(), std::vector<Node*>{off});
    EXPECT_EQ(toggle->getContentSize(), Size(30, 20)) << "the toggle is as large as the state it shows";
    // The state now shown fills the toggle from its lower-left corner; with its centred anchor
    // that means a position of (15, 10).
    EXPECT_EQ(off->rect(), Rect(0, 0, 30, 20));
}

TEST_F(MenuItemTest, ToggleOfThreeStatesCyclesThroughAllOfThem) {
    // The null sits between real states to show that it leaves no hole: the three others get the
    // indices 0, 1 and 2, and four activations visit 1, 2, 0 and 1 again.
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(&recorder, menu_selector(Recorder::onCall),
                                                              {state(1, 1), nullptr, state(2, 2), state(3, 3)});
    ASSERT_EQ(toggle->getSubItems()->count(), 3u) << "null states are skipped";
    for (int i = 0; i < 4; ++i) {
        toggle->activate();
    }
    EXPECT_EQ(recorder.indices, (std::vector<unsigned>{1, 2, 0, 1}));
}

TEST_F(MenuItemTest, ToggleIgnoresAnIndexPastItsLastState) {
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(nullptr, nullptr, state(1, 1), state(2, 2));
    // Starting from 1 makes a wrap visible: had the index 2 been wrapped around the two states,
    // the toggle would be back at 0 with a size of 1 x 1.
    toggle->setSelectedIndex(1);
    toggle->setSelectedIndex(2);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(toggle->getContentSize(), Size(2, 2));
}

TEST_F(MenuItemTest, ToggleHandsSelectionAndEnablingToItsStates) {
    MenuItem* first = state(10, 10);
    MenuItem* second = state(10, 10);
    MenuItemToggle* toggle =
        MenuItemToggle::createWithTarget(&recorder, menu_selector(Recorder::onCall), first, second);
    toggle->selected();
    EXPECT_TRUE(first->isSelected());
    // Changing the state in mid-press moves the pressed look along with it, so the later
    // unselected() reaches the state that is actually shown.
    toggle->setSelectedIndex(1);
    EXPECT_FALSE(first->isSelected()) << "the state put away while pressed must not stay pressed";
    EXPECT_TRUE(second->isSelected());
    toggle->unselected();
    EXPECT_FALSE(second->isSelected());

    // Both states are disabled, also the one not shown, so a later change of index cannot bring up
    // a state that still looks enabled.
    toggle->setEnabled(false);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "a disabled toggle neither turns nor calls back";
    EXPECT_TRUE(recorder.senders.empty());
}

TEST_F(MenuItemTest, ToggleSetUpBySubclassThroughInitWithTarget) {
    class SoundToggle : public MenuItemToggle {
    public:
        SoundToggle() = default;
    };
    // Created with new rather than create(), so the test owns this reference and has to release it
    // itself at the end.
    auto* toggle = new SoundToggle();
    EXPECT_TRUE(toggle->initWithTarget(&recorder, menu_selector(Recorder::onCall), state(5, 5), state(6, 6)));
    toggle->activate();
    EXPECT_EQ(recorder.indices, std::vector<unsigned>{1});
    toggle->release();
}

TEST_F(MenuItemTest, ItemsFreeTheirLabelsPicturesAndStates) {
    // Empties the pool before counting, so that leftovers freed by the later drain cannot hide a
    // leak in the objects made here.
    engine::AutoreleasePool::getInstance()->drain();
    const std::size_t before = engine::Ref::liveObjectCount();
    {
        MenuItemLabel* text =
            MenuItemLabel::create(engine::Label::create("x", "font/Bayday.ttf", 10), nullptr, nullptr);
        MenuItemSprite* pictures =
            MenuItemSprite::create(picture(1, 1), picture(1, 1), picture(1, 1), nullptr, nullptr);
        MenuItemToggle* toggle = MenuItemToggle::createWithTarget(nullptr, nullptr, text, pictures);
        // Puts the text entry away: it is no longer a child of the toggle, only one of its states,
        // and must still be freed along with it.
        toggle->setSelectedIndex(1);
        text->getLabel()->removeFromParent();  // a label pulled out from under its item
    }
    // The block above only ends the pointers' scope. The objects go here, when the pool drops the
    // references from create() and the toggle lets go of its states.
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

}  // namespace
