// The dialog base: where its panel, entries and caption go on a 320-point-wide screen with and
// without a banner strip, and how showing and hiding switch the scene underneath.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/GlobalUtility.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/services/HostBridge.h"
#include "game/SceneDelegate.h"
#include "menus/MenuItemLabel.h"
#include "menus/MenuScene.h"
#include "menus/SceneItem.h"
#include "support/game/GameFixture.h"

using engine::Point;
using engine::Size;

namespace {

// A dialog of text entries, as the game's dialogs are made: the entries first, then the base.
class TestDialog : public MenuScene {
public:
    // The constructor is private, so this is the way in. The result is null when init fails and
    // otherwise autoreleased, so a caller that keeps it past the pool's drain must retain it or
    // give it a parent.
    static TestDialog* create(std::initializer_list<const char*> names) {
        auto* dialog = new TestDialog(names);
        return engine::autoreleasedOrNull(dialog, dialog->init());
    }
    // The entries have to be in mItems before MenuScene::init runs, because the base lays out what
    // it finds there. The null check lets a second init reuse the list instead of building it
    // twice, and the retain keeps the array alive after the autorelease pool lets go of it.
    bool init() override {
        if (mItems == nullptr) {
            mItems = engine::Array::create();
            mItems->retain();
            // Ids count up from 0 in the order of the names, so an entry's tag equals its index:
            // "continue", "main.menu" get 0 and 1.
            unsigned id = 0;
            for (const char* name : mNames) {
                mItems->addObject(SceneItem::create(id++, name, menu_selector(TestDialog::onEntry)));
            }
        }
        return MenuScene::init();
    }
    // Keeps the tags in the order of the calls, so a test can check both which entries fired and
    // when.
    void onEntry(engine::Ref* sender) { chosen.push_back(static_cast<engine::Node*>(sender)->getTag()); }
    std::vector<int> chosen;

private:
    TestDialog(std::initializer_list<const char*> names) : mNames(names) {}
    // Holds the pointers only, not the characters, so the names passed in must outlive init; the
    // tests pass string literals.
    std::vector<const char*> mNames;
};

// A scene that writes down how it is switched: "on" for activate, "off" for deactivate, in call
// order.
class SwitchedScene : public SceneDelegate {
public:
    static SwitchedScene* create() {
        auto* scene = new SwitchedScene();
        return engine::autoreleasedOrNull(scene, scene->init());
    }
    void activateDelegates() override { calls.push_back("on"); }
    void deactivateDelegates() override { calls.push_back("off"); }
    std::vector<std::string> calls;
};

// A 320 x 480 window: screen factor 1, so design units are points.
class MenuSceneTest : public GameFixture {
protected:
    // The window size is set before the base SetUp, which builds the game around it.
    void SetUp() override {
        windowSize = Size(320, 480);
        GameFixture::SetUp();
    }
};

class MenuSceneWithBanner : public MenuSceneTest {
protected:
    // The banner height goes in before the chain of SetUp calls, for the same reason as the window
    // size.
    void SetUp() override {
        bannerHeight = 50.0f;  // what the fixture's host reports
        MenuSceneTest::SetUp();
    }
    void TearDown() override {
        MenuSceneTest::TearDown();
        engine::HostBridge::clearStaticMethods();
    }
};

// The vertical middle of the entries block, in the dialog's space.
float blockMiddle(engine::Menu* menu) {
    // Needs at least one entry, since front and back of an empty list are undefined, and takes the
    // first child as the topmost.
    const auto& items = menu->getChildren();
    const engine::Node* first = items.front();
    const engine::Node* last = items.back();
    // A node's position is that of its anchor, so the top edge lies (1 - anchor) of the height
    // above it: height 20, anchor 0.5 and y 30 give 40. The bottom edge below is the mirror of
    // this, 20 for the same node.
    const float top = first->getPosition().y + first->getContentSize().height * (1 - first->getAnchorPoint().y);
    const float bottom = last->getPosition().y - last->getContentSize().height * last->getAnchorPoint().y;
    // Children are placed relative to the menu, so its own y is added to reach the dialog's space.
    return menu->getPosition().y + (top + bottom) / 2;
}

// Holds the checks shared by both banner cases. A failed ASSERT here leaves only this helper, not
// the test that called it.
void expectLayout(float banner) {
    TestDialog* dialog = TestDialog::create({"continue", "main.menu"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_FLOAT_EQ(dialog->getSpacing(), 20.0f);
    engine::Sprite* panel = dialog->getBackground();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), dialog);
    EXPECT_EQ(panel->getZOrder(), 0);
    EXPECT_EQ(panel->getContentSize(), Size(256, 192));
    EXPECT_EQ(panel->getAnchorPoint(), Point(0, 0));
    // The panel is centred across, (320 - 256) / 2 = 32, and sits 20 above the centre of the
    // height: y is 144 + 20 = 164 without a banner and 214 with one of 50.
    EXPECT_EQ(panel->getPosition(), Point(32, banner + (480 - 192) * 0.5f + 20)) << "banner " << banner;

    engine::Menu* menu = dialog->getMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), dialog);
    EXPECT_EQ(menu->getZOrder(), 1);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    // The entries' centre is at 220 without a banner and 270 with one of 50. That is 40 below the
    // panel's own middle (164 + 96 = 260), which leaves room for a caption above.
    EXPECT_EQ(menu->getPosition(), Point(160, 240 + banner - 20)) << "banner " << banner;
    EXPECT_NEAR(blockMiddle(menu), 240 + banner - 20, 1e-3) << "the block is centred 20 points below the window centre";
    const engine::Node* first = menu->getChildren()[0];
    const engine::Node* second = menu->getChildren()[1];
    EXPECT_FLOAT_EQ(first->getPosition().x, 0.0f);
    // The lower edge of the first entry minus the upper edge of the second, each worked out from
    // its anchor, so the check holds whatever height the font gives the texts.
    EXPECT_NEAR(first->getPosition().y - first->getContentSize().height * first->getAnchorPoint().y -
                    (second->getPosition().y + second->getContentSize().height * (1 - second->getAnchorPoint().y)),
                12.0f, 1e-3)
        << "a gap of 12 between entries";
    auto* entry = static_cast<MenuItemLabel*>(menu->getChildren()[0]);
    EXPECT_EQ(entry->getColor(), MenuScene::kEntryColor);
    EXPECT_EQ(entry->getColorOver(), MenuScene::kEntryPressedColor);
    EXPECT_FLOAT_EQ(static_cast<engine::Label*>(entry->getLabel())->getFontSize(), 15.0f);
    EXPECT_FALSE(dialog->isTouchEnabled()) << "only its menu takes touches";
    EXPECT_FALSE(dialog->isKeypadEnabled());
}

}  // namespace

TEST_F(MenuSceneTest, PanelAndEntriesOnANarrowScreenWithoutABanner) {
    // Checks the precondition first: with a banner height other than 0 the numbers in expectLayout
    // would fail for the wrong reason.
    ASSERT_FLOAT_EQ(GlobalUtility::heightAds(), 0.0f);
    expectLayout(0);
}

TEST_F(MenuSceneWithBanner, PanelAndEntriesMoveUpByTheBanner) {
    ASSERT_FLOAT_EQ(GlobalUtility::heightAds(), 50.0f);
    expectLayout(50);
}

TEST_F(MenuSceneTest, CaptionIsCentredOnThePanelBelowItsTopEdge) {
    TestDialog* dialog = TestDialog::create({"continue"});
    engine::Label* caption = dialog->initCaption("paused", 30);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Paused");
    EXPECT_FLOAT_EQ(caption->getFontSize(), 30.0f);
    EXPECT_EQ(caption->getColor(), MenuScene::kCaptionColor);
    EXPECT_EQ(caption->getParent(), nullptr) << "made unplaced and unattached";

    dialog->placeCaption(caption);
    const Size size = caption->getContentSize();
    EXPECT_EQ(caption->getParent(), dialog);
    EXPECT_EQ(caption->getZOrder(), 1);
    // The caption's position is its lower left corner, so centring takes half of the width left
    // over: a text 100 wide would start at 32 + 78 = 110.
    EXPECT_FLOAT_EQ(caption->getPosition().x, 32 + (256 - size.width) / 2);
    // The panel's top is at 144 + 20 + 192 = 356, so the caption's upper edge belongs at 336.
    const float panelTop = (480 - 192) * 0.5f + 20 + 192;
    EXPECT_FLOAT_EQ(caption->getPosition().y + size.height, panelTop - 20);
}

TEST_F(MenuSceneTest, ShowAndHideSwitchTheSceneRecordedLast) {
    TestDialog* dialog = TestDialog::create({"continue"});
    dialog->show();  // no scene recorded yet: nothing to switch
    dialog->hide();
    SwitchedScene* old = SwitchedScene::create();
    SwitchedScene* current = SwitchedScene::create();
    // Recording a second scene replaces the first, which is why the old one must end with no calls
    // at all.
    dialog->updateScene(old);
    dialog->updateScene(current);
    dialog->show();
    dialog->hide();
    EXPECT_TRUE(old->calls.empty());
    // Showing switches the scene off and hiding switches it on again, once each; the earlier show
    // and hide without a scene left no trace here.
    EXPECT_EQ(current->calls, (std::vector<std::string>{"off", "on"}));
}

TEST_F(MenuSceneTest, EntriesCallTheDialogWithTheChosenEntry) {
    TestDialog* dialog = TestDialog::create({"continue", "main.menu", "replay.level"});
    engine::Menu* menu = dialog->getMenu();
    // Activates the entries directly, without touches, and out of order, so the recorded tags {2,
    // 0} can't come from a fixed sequence.
    static_cast<engine::MenuItem*>(menu->getChildren()[2])->activate();
    static_cast<engine::MenuItem*>(menu->getChildren()[0])->activate();
    EXPECT_EQ(dialog->chosen, (std::vector<int>{2, 0}));
}
