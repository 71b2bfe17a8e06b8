// The tiled picture button and the two-look sprite: which picture shows through a touch going
// down, leaving and ending, through disabling and activating, where the press sound falls
// against the callback, and what the pictures are cut and sized to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cards/SpriteUtility.h"
#include "cards/TiledDualSprite.h"
#include "cards/TiledSpriteButton.h"
#include "common/ResourceContainer.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Sprite.h"
#include "engine/input/Touch.h"
#include "engine/services/FileUtils.h"
#include "support/game/GameFixture.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// The sound is counted under this path, so a test sees a press as heard only when the button plays
// exactly this file.
constexpr const char* kPressSound = "mfx/pressbutton.mp3";

// NoLook is the answer when the button does not show exactly one of its own pictures, so it fails
// a comparison with any real look.
enum Look { Normal, Selected, Disabled, NoLook };

// Takes a plain int because steps and recorded results carry looks as ints. A failed check then
// prints "selected" rather than 1.
const char* lookName(int look) {
    switch (look) {
        case Normal:
            return "normal";
        case Selected:
            return "selected";
        case Disabled:
            return "disabled";
        default:
            return "none or several";
    }
}

// The target: records each call with the look and the press sounds at the moment of the call,
// and runs an optional reaction inside it.
class Target : public engine::Ref {
public:
    // The count goes up before the probe runs, so a probe that reads it already sees the current
    // call.
    void onPress(engine::Ref* sender) {
        ++calls;
        if (probe) {
            probe(sender);
        }
    }
    int calls = 0;
    // Empty unless a test sets it. It runs inside the button's own touch handling, which lets a
    // test look at the button, or change it, halfway through a press.
    std::function<void(engine::Ref*)> probe;
};

// Buttons on a 480 x 800 window (screen factor 1.5) whose pictures are 40-pixel tiles side by side.
class TiledSpriteButtonTest : public GameFixture {
protected:
    // The sizes follow from the tile counts: two tiles of 40 make 80 and three make 120. A picture
    // added here with other tile sizes would break the rectangles the tests expect.
    void SetUp() override {
        platform.setTextureSize("two.png", 80, 40);
        platform.setTextureSize("three.png", 120, 40);
        GameFixture::SetUp();
        SettingsManager::initialize();
        SoundManager::initialize();
    }
    // Makes a button at (100, 200) that reports to the shared target. With the default design size
    // it shows at 40 x 1.5 = 60 units each way, which is what the inside point relies on. A failed
    // creation comes back as null for the caller to check, so the position is set only on a real
    // button.
    TiledSpriteButton* make(const char* file, Size designSize = Size(40, 40)) {
        // Any name but two.png is cut into three columns, so a new picture with another count
        // needs its own case here as well as a texture size in SetUp.
        const int columns = std::string(file) == "two.png" ? 2 : 3;
        TiledSpriteButton* button =
            TiledSpriteButton::create(file, columns, 1, designSize, &target, menu_selector(Target::onPress));
        if (button != nullptr) {
            button->setPosition(100, 200);
        }
        return button;
    }
    // Works out the look from the scene tree: the button shows a picture by attaching it as a
    // child and hides it by detaching it. The one child is compared by address with the button's
    // pictures.
    static int look(const TiledSpriteButton* button) {
        // Two children at once means an old picture was left attached under the new one, and none
        // means nothing shows. Both must count as a failure, whichever pictures they are.
        if (button->getChildrenCount() != 1) {
            return NoLook;
        }
        const engine::Node* child = button->getChildren()[0];
        if (child == button->getNormalImage())
            return Normal;
        if (child == button->getSelectedImage())
            return Selected;
        // For a button cut from two tiles this getter gives null, which no attached child can
        // equal, so such a button never reads as Disabled.
        if (child == button->getDisabledImage())
            return Disabled;
        return NoLook;
    }
    // Each event gets a touch object of its own, so the down and the up of one press are tied
    // together by the button's state and not by a shared object.
    static engine::Touch* at(const Point& point) { return engine::Touch::create(0, point); }
    int presses() const { return timesPlayed(kPressSound); }

    // The test framework builds a new fixture for each test, so the counts start at zero. Within
    // one test they add up over all the buttons that make returns.
    Target target;
    // The centre of a 60 x 60 button at (100, 200), and a point far from it.
    const Point inside{130, 230};
    // The button ends at 160 across and 260 up, so this point lies beyond both edges.
    const Point outside{300, 500};
};

// One thing done to the button and the look expected right after it.
struct Step {
    // The order must match the names in stepName, which uses the value as an index. Leave stands
    // for a call to cancel with a point off the button, and UpOutside for a touch that ends there.
    enum What { Down, Leave, Up, UpOutside, Disable, Activate } what;
    int look;
};

// Indexes the table directly with no range check, so a new kind of step needs its name added at
// the same place in the list.
const char* stepName(Step::What what) {
    static const char* const names[] = {"down", "leave", "up", "up outside", "disable", "activate"};
    return names[what];
}

// A script of steps for one new button. The look is checked after each step, while calls and
// sounds are totals checked once at the end of the script.
struct LookCase {
    const char* what;
    const char* file;
    std::vector<Step> steps;
    int calls;
    int sounds;
    // Lets the test framework print the case by its sentence when it fails, instead of dumping the
    // bytes of the struct.
    friend std::ostream& operator<<(std::ostream& os, const LookCase& c) { return os << c.what; }
};

// Uses WithParamInterface because the fixture already derives from the framework's Test class.
// TestWithParam would bring in that base a second time.
class TiledButtonLooks : public TiledSpriteButtonTest, public testing::WithParamInterface<LookCase> {};

}  // namespace

TEST_P(TiledButtonLooks, FollowTheTouchAndTheButtonsState) {
    const LookCase& c = GetParam();
    TiledSpriteButton* button = make(c.file);
    // These two stop the test at once: without a button the steps would call through null, and
    // from a wrong starting look the later results would mean nothing.
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(look(button), Normal) << "after set-up";
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        switch (step.what) {
            case Step::Down:
                // The claim is expected in the disabled cases too: a disabled button still takes
                // the touch, and only its look and callback stay unchanged.
                EXPECT_TRUE(button->down(at(inside))) << "a touch that begins on it is claimed";
                break;
            case Step::Leave:
                EXPECT_TRUE(button->cancel(at(outside)));
                break;
            case Step::Up:
                button->up(at(inside));
                break;
            case Step::UpOutside:
                button->up(at(outside));
                break;
            case Step::Disable:
                button->disable();
                break;
            case Step::Activate:
                button->activate();
                break;
        }
        // Both sides are compared as text. One of them is made a std::string because two plain
        // char pointers would be compared by address.
        EXPECT_EQ(lookName(look(button)), std::string(lookName(step.look)))
            << "after step " << i << ", " << stepName(step.what);
    }
    // A callback or sound at the wrong step shows up only as a wrong total here. Their order
    // within a press has its own test below.
    EXPECT_EQ(target.calls, c.calls);
    EXPECT_EQ(presses(), c.sounds);
}

// The doubled Disable and Activate steps check that repeating either call changes nothing. In the
// third case the press made while disabled must not count, so the total of 1 comes from the last
// two steps alone. In the case disabled while pressed, the touch that was already down ends
// without a callback, and activating afterwards does not revive it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TiledButtonLooks,
    testing::Values(
        LookCase{"a tap shows the pressed look, then the normal one, calls back and sounds",
                 "three.png",
                 {{Step::Down, Selected}, {Step::Up, Normal}},
                 1,
                 1},
        LookCase{"a touch that leaves shows the normal look and ends with nothing",
                 "three.png",
                 {{Step::Down, Selected}, {Step::Leave, Normal}, {Step::UpOutside, Normal}},
                 0,
                 0},
        LookCase{"disable shows the disabled look, a touch changes nothing, activate brings back the normal one",
                 "three.png",
                 {{Step::Disable, Disabled},
                  {Step::Disable, Disabled},
                  {Step::Down, Disabled},
                  {Step::Up, Disabled},
                  {Step::Activate, Normal},
                  {Step::Activate, Normal},
                  {Step::Down, Selected},
                  {Step::Up, Normal}},
                 1,
                 1},
        LookCase{"disabled while pressed shows the disabled look alone",
                 "three.png",
                 {{Step::Down, Selected}, {Step::Disable, Disabled}, {Step::Up, Disabled}, {Step::Activate, Normal}},
                 0,
                 0},
        LookCase{"without a disabled picture the normal one stays while disabled",
                 "two.png",
                 {{Step::Disable, Normal},
                  {Step::Down, Normal},
                  {Step::Up, Normal},
                  {Step::Activate, Normal},
                  {Step::Down, Selected},
                  {Step::Disable, Normal},
                  {Step::Activate, Normal}},
                 0,
                 0}));

TEST_F(TiledSpriteButtonTest, TheCallbackComesFirstAndThePressSoundAfterIt) {
    TiledSpriteButton* button = make("three.png");
    std::vector<int> seen;
    // Capturing by reference is fine because the probe runs inside up, while these locals are
    // still alive.
    target.probe = [&](engine::Ref* sender) {
        EXPECT_EQ(sender, button);
        // Takes both values at the moment of the callback. Reading them after up returns would
        // give 1 and Normal and say nothing about the order.
        seen = {presses(), look(button)};
    };
    button->down(at(inside));
    button->up(at(inside));
    EXPECT_EQ(seen, (std::vector<int>{0, Selected})) << "no sound yet, still pressed, during the callback";
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(look(button), Normal);

    // With the sound off the callback must still run, so the calls go from 1 to 2 while the sounds
    // stay at 1.
    SettingsManager::setPrefsById(SettingsManager::kSoundSetting, false);
    button->down(at(inside));
    button->up(at(inside));
    EXPECT_EQ(target.calls, 2);
    EXPECT_EQ(presses(), 1) << "sound off: no press sound";
}

// The button changes state in the middle of its own up. What up does after the callback must
// notice this, or it would put the normal picture back over the disabled look and play the sound.
TEST_F(TiledSpriteButtonTest, ACallbackThatDisablesTheButtonLeavesItsDisabledLookAndNoSound) {
    for (const char* file : {"three.png", "two.png"}) {
        TiledSpriteButton* button = make(file);
        // Each pass replaces the probe, so it always disables the button made in that pass.
        target.probe = [button](engine::Ref*) { button->disable(); };
        button->down(at(inside));
        button->up(at(inside));
        EXPECT_FALSE(button->isActive()) << file;
        // Two tiles leave no disabled picture, so there the normal one is expected even though the
        // button is inactive.
        EXPECT_EQ(lookName(look(button)), std::string(lookName(std::string(file) == "two.png" ? Normal : Disabled)))
            << file;
        EXPECT_EQ(presses(), 0) << file;
    }
    // One call for each picture: the callback did run both times, so the missing sound is not due
    // to a missing press.
    EXPECT_EQ(target.calls, 2);
}

TEST_F(TiledSpriteButtonTest, TilesAreCutLeftToRightAndSizedForTheScreen) {
    TiledSpriteButton* three = make("three.png");
    ASSERT_NE(three->getDisabledImage(), nullptr);
    // Tile n starts at n x 40 in texture pixels. These rectangles do not change with the screen
    // factor; only the shown size does.
    EXPECT_EQ(three->getNormalImage()->getTextureRect(), Rect(0, 0, 40, 40));
    EXPECT_EQ(three->getSelectedImage()->getTextureRect(), Rect(40, 0, 40, 40));
    EXPECT_EQ(three->getDisabledImage()->getTextureRect(), Rect(80, 0, 40, 40));
    for (engine::Sprite* picture : {three->getNormalImage(), three->getSelectedImage(), three->getDisabledImage()}) {
        EXPECT_EQ(picture->getContentSize(), Size(60, 60)) << "40 design units at factor 1.5";
        // The scale is the shown size over the tile size, 60 / 40 = 1.5.
        EXPECT_FLOAT_EQ(picture->getScaleX(), 1.5f);
    }
    EXPECT_EQ(three->rect(), Rect(100, 200, 60, 60)) << "the touch rectangle is the displayed picture";
    // The right and top edges belong to the button: 100 + 60 = 160 and 200 + 60 = 260 still hit,
    // and half a unit further right misses.
    EXPECT_TRUE(three->down(at(Point(160, 260))));
    EXPECT_FALSE(three->down(at(Point(160.5f, 260))));

    TiledSpriteButton* two = make("two.png");
    EXPECT_EQ(two->getDisabledImage(), nullptr);
    EXPECT_EQ(two->getSelectedImage()->getTextureRect(), Rect(40, 0, 40, 40));

    TiledSpriteButton* natural = make("two.png", Size(0, 0));
    // The screen factor is not applied here either: the tile stays at 40 and does not become 60.
    EXPECT_EQ(natural->rect(), Rect(100, 200, 40, 40)) << "a zero design size keeps the natural tile size";
    EXPECT_FLOAT_EQ(natural->getNormalImage()->getScaleX(), 1.0f);

    EXPECT_EQ(TiledSpriteButton::create("two.png", 0, 1, Size(40, 40), nullptr, nullptr), nullptr)
        << "a cut into no tiles gives no button";
}

TEST_F(TiledSpriteButtonTest, TheButtonReleasesItsPicturesWhenItGoes) {
    make("three.png");  // the texture cache keeps the picture's texture from now on
    // Frees the first button before the count is taken, so that the baseline holds only what stays
    // alive anyway, such as the cached texture.
    engine::AutoreleasePool::getInstance()->drain();
    const std::size_t before = engine::Ref::liveObjectCount();
    TiledSpriteButton* button = make("three.png");
    // Without this reference of the test's own, the drain on the next line would destroy the
    // button.
    button->retain();
    engine::AutoreleasePool::getInstance()->drain();
    button->disable();  // the normal and selected pictures are detached, held by the button alone
    EXPECT_EQ(button->getNormalImage()->getParent(), nullptr);
    // A count of 1 after the drain and the detaching shows that neither the pool nor the scene
    // tree holds the picture. Any extra reference would outlive the button.
    EXPECT_EQ(button->getNormalImage()->getReferenceCount(), 1u);
    // Drops the last reference, so the button must let go of all three pictures, including the two
    // that have no parent to release them.
    button->release();
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

// The two-look sprite: a sheet frame of two tiles, named by a catalogue entry.
TEST_F(TiledSpriteButtonTest, DualSpriteShowsTileZeroWhileActiveAndTileOneWhileNot) {
    // The process number in the name keeps test programs that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("card-recall-dual-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The frame is 80 x 40 and starts at y 40 in the sheet, so its tiles must be cut relative to
    // the frame and not to the sheet's corner. The stream is a temporary and closes at the end of
    // the statement, so the file is complete before it is read.
    std::ofstream(folder / "sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>toggle.png</key><dict><key>frame</key><string>{{0,40},{80,40}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    platform.setTextureSize("sheet.png", 80, 80);
    engine::FileUtils::getInstance()->setAssetsRoot(folder.string());
    ResourceContainer::initialize();
    // Ties number 7 to the sheet. The sprite is asked for by this number plus a frame name, and
    // both must be found.
    ResourceContainer::addItem(7, "sheet.plist");

    TiledDualSprite* dual = TiledDualSprite::create(7, "toggle.png", Point(5, 6), Size(20, 10));
    ASSERT_NE(dual, nullptr);
    engine::Sprite* active = dual->getActiveSprite();
    engine::Sprite* inactive = dual->getInactiveSprite();
    EXPECT_EQ(dual->getContentSize(), Size(20, 10));
    // The frame's own offset is added to each tile: x is 0 or 40, and y is 40 for both.
    EXPECT_EQ(active->getTextureRect(), Rect(0, 40, 40, 40));
    EXPECT_EQ(inactive->getTextureRect(), Rect(40, 40, 40, 40));
    for (engine::Sprite* tile : {active, inactive}) {
        EXPECT_EQ(tile->getParent(), dual);
        EXPECT_EQ(tile->getContentSize(), Size(20, 10)) << "the size is used unscaled";
        EXPECT_EQ(tile->getPosition(), Point(5, 6));
        EXPECT_EQ(tile->getAnchorPoint(), Point(0, 0));
        EXPECT_TRUE(tile->isVisible()) << "both show until setActive is called";
    }
    dual->setActive(false);
    EXPECT_FALSE(active->isVisible());
    EXPECT_TRUE(inactive->isVisible());
    dual->setActive(true);
    EXPECT_TRUE(active->isVisible());
    EXPECT_FALSE(inactive->isVisible());

    // Here the sheet is found but the frame is not. The next check has a good frame name and an
    // unknown number, and each failure alone must give null.
    EXPECT_EQ(TiledDualSprite::create(7, "missing.png", Point(), Size(20, 10)), nullptr);
    EXPECT_EQ(TiledDualSprite::create(99, "toggle.png", Point(), Size(20, 10)), nullptr) << "no such catalogue entry";
    std::filesystem::remove_all(folder);
}
