// Menus built from entry records: the records themselves, the three forms of initMenu, the
// tiled picture entry factories, and the text entry's colours through real touches.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cards/Button.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "menus/MenuItem.h"
#include "menus/MenuItemLabel.h"
#include "menus/MenuItemToggle.h"
#include "menus/MenuLayer.h"
#include "menus/SceneItem.h"
#include "menus/TiledMenuItem.h"
#include "support/game/GameFixture.h"

using engine::ColorRGB;
using engine::Point;
using engine::Rect;
using engine::Size;
using engine::backend::Event;

namespace {

// The two colours differ only in green, so the colour checks below rest on that one channel.
constexpr ColorRGB kNormal{255, 100, 7};
constexpr ColorRGB kPressed{255, 200, 7};

// Records which method was called and with which sender, in call order, so a test can check both
// the routing and the sequence. Deriving from engine::Ref is what lets its methods be passed
// through menu_selector.
class Target : public engine::Ref {
public:
    void first(engine::Ref* sender) { calls.push_back({0, sender}); }
    void second(engine::Ref* sender) { calls.push_back({1, sender}); }
    std::vector<std::pair<int, engine::Ref*>> calls;
};

// On a 480 x 800 window (screen factor 1.5).
class MenuLayerTest : public GameFixture {
protected:
    // Keeps the order of the list, which the tests then expect as the child order of the menu.
    engine::Array* entries(std::initializer_list<SceneItem*> items) {
        engine::Array* array = engine::Array::create();
        for (SceneItem* item : items) {
            array->addObject(item);
        }
        return array;
    }
    static engine::MenuItem* child(engine::Menu* menu, std::size_t index) {
        return static_cast<engine::MenuItem*>(menu->getChildren().at(index));
    }
    // The first cast is unchecked, so the caller must pass a text entry. An entry whose label is
    // of another kind gives a marker text that shows up clearly in a failed comparison.
    static std::string textOf(engine::MenuItem* item) {
        auto* label = dynamic_cast<engine::Label*>(static_cast<engine::MenuItemLabel*>(item)->getLabel());
        return label != nullptr ? label->getString() : "<no label>";
    }
    // A sheet of one frame per name, each 120 x 40 pixels of "sheet.png".
    void writeSheet(std::initializer_list<const char*> frames) {
        // The process id keeps test processes running side by side out of each other's folder.
        // Setting the member also tells TearDown that there is something to delete.
        folder = std::filesystem::temp_directory_path() / ("card-recall-menu-sheet-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream plist(folder / "sheet.plist");
        plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
        int row = 0;
        for (const char* frame : frames) {
            // Frames are stacked downwards, 40 pixels apart: the first starts at y 0, the second
            // at 40, the third at 80 and the fourth at 120. Four frames fill the 160 pixel height
            // given to the texture below, so a longer list would run past it.
            plist << "<key>" << frame << "</key><dict><key>frame</key><string>{{0," << 40 * row++
                  << "},{120,40}}</string></dict>";
        }
        plist << "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></"
                 "plist>";
        // Closing writes out the buffered text, so the sheet is complete on disk before a menu
        // reads it.
        plist.close();
        // Only the list of frames is written to disk; the picture's size is told to the platform
        // instead.
        platform.setTextureSize("sheet.png", 120, 160);
        engine::FileUtils::getInstance()->setAssetsRoot(folder.string());
    }
    void TearDown() override {
        GameFixture::TearDown();
        // Tests that wrote no sheet leave the path empty and have nothing to remove.
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }
    // A touch in world points, delivered by one frame.
    void send(Event::Type type, Point world) {
        engine::Director* director = engine::Director::getInstance();
        Event event;
        event.type = type;
        event.x = world.x;
        // Turns the upward world y into the event's downward y, so world y 10 in the 800 high
        // window is sent as 790.
        event.y = director->getWinSize().height - world.y;
        director->queueEvent(event);
        director->mainLoop(1.0 / 60.0);
    }

    // The test framework makes a new fixture object for each test, so the list of calls starts out
    // empty every time.
    Target target;
    std::filesystem::path folder;
};

}  // namespace

// Checks the records on their own, before any menu is built from them. The button slot starts as
// null and returns whatever was last set.
TEST_F(MenuLayerTest, RecordsHoldTheirValuesAndStartWithoutAButton) {
    SceneItem* item = SceneItem::create(3, "paused", menu_selector(Target::first));
    MenuItem* picture = MenuItem::create(1, "play.png", "play_down.png", menu_selector(Target::second));
    EXPECT_EQ(item->getId(), 3u);
    EXPECT_STREQ(item->getButtonName(), "paused");
    EXPECT_EQ(item->getSelector(), menu_selector(Target::first));
    EXPECT_STREQ(picture->getButtonSelectedName(), "play_down.png");
    // The cast gives both list elements one type, which the braced list needs to be deduced.
    for (SceneItem* record : {item, static_cast<SceneItem*>(picture)}) {
        EXPECT_EQ(record->getButton(), nullptr);
    }
    Button* button = Button::create(nullptr, nullptr, Size(1, 1));
    item->setButton(button);
    EXPECT_EQ(item->getButton(), button);

    auto* plain = new MenuItem(2, "a.png", nullptr);
    EXPECT_EQ(plain->getButtonSelectedName(), nullptr) << "the constructor leaves the selected name empty";
    // This record was made with new, so the test gives up the reference itself.
    plain->release();
}

// Follows a text menu from its records to its calls: null and empty input first, then text, tags,
// colours and font, and last the selectors.
TEST_F(MenuLayerTest, TextFormMakesOneColouredLocalizedEntryPerRecordInOrder) {
    // A null array and an empty one both give null, not a menu without entries, so callers have to
    // check the result.
    EXPECT_EQ(MenuLayer::initMenu(nullptr, 20, kNormal, kPressed, &target), nullptr);
    EXPECT_EQ(MenuLayer::initMenu(entries({}), 20, kNormal, kPressed, &target), nullptr);

    static const char kTranslated[] = "Already shown text";
    SceneItem* continueEntry = SceneItem::create(0, "continue", menu_selector(Target::first));
    // The ids 0 and 5 are chosen so that the second differs from its position; a tag taken from
    // the index would be 1 and fail below.
    engine::Menu* menu =
        MenuLayer::initMenu(entries({continueEntry, SceneItem::create(5, kTranslated, menu_selector(Target::second))}),
                            30, kNormal, kPressed, &target);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), nullptr);
    // Half of the 480 x 800 window is 240, 400.
    EXPECT_EQ(menu->getPosition(), Point(240, 400)) << "a new menu sits at the window centre";
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(textOf(child(menu, 0)), "Continue");
    EXPECT_EQ(textOf(child(menu, 1)), kTranslated) << "a text that is no key shows unchanged";
    EXPECT_EQ(child(menu, 0)->getTag(), 0);
    EXPECT_EQ(child(menu, 1)->getTag(), 5);
    auto* item = dynamic_cast<MenuItemLabel*>(child(menu, 1));
    ASSERT_NE(item, nullptr) << "the game's text entry";
    EXPECT_EQ(item->getColor(), kNormal);
    EXPECT_EQ(item->getColorOver(), kPressed);
    auto* label = static_cast<engine::Label*>(item->getLabel());
    // The font size arrives as it was given; multiplied by the screen factor of 1.5 it would be
    // 45.
    EXPECT_FLOAT_EQ(label->getFontSize(), 30.0f);
    EXPECT_EQ(label->getFontName(), "font/Bayday.ttf");

    continueEntry->setButtonName("paused");
    EXPECT_EQ(textOf(child(menu, 0)), "Continue") << "the record is read only while the menu is built";
    // The entries are activated in reverse, so the expected list shows that each one kept its own
    // selector and passes itself as the sender.
    child(menu, 1)->activate();
    child(menu, 0)->activate();
    EXPECT_EQ(target.calls, (std::vector<std::pair<int, engine::Ref*>>{{1, child(menu, 1)}, {0, child(menu, 0)}}));
}

TEST_F(MenuLayerTest, AnEntryPressedTwiceReturnsToItsNormalColour) {
    engine::Menu* menu = MenuLayer::initMenu(entries({SceneItem::create(0, "continue", menu_selector(Target::first))}),
                                             30, kNormal, kPressed, &target);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(menu);
    // The menu has to be in the running scene before touches can reach it.
    engine::Director::getInstance()->runWithScene(scene);
    auto* item = static_cast<MenuItemLabel*>(child(menu, 0));
    // The entry's middle is worked out in its own coordinates and then converted, because touches
    // are sent in world points.
    const Point centre =
        item->convertToWorldSpace(Point(item->getContentSize().width / 2, item->getContentSize().height / 2));
    // Close to the window's lower left corner and far from the menu, which sits around 240, 400.
    const Point away(10, 10);

    // Two rounds are needed: a normal colour wrongly overwritten during the first press would be
    // put back only after a later one.
    for (int press = 1; press <= 2; ++press) {
        send(Event::Type::TouchBegan, centre);
        EXPECT_EQ(item->getColor(), kPressed) << "while pressed, press " << press;
        send(Event::Type::TouchEnded, centre);
        EXPECT_EQ(item->getColor(), kNormal) << "after press " << press;
    }
    // Each release over the entry activated it once, so two presses give two calls.
    EXPECT_EQ(target.calls.size(), 2u);

    // Off the entry and back on during one touch: selected twice without a release between.
    send(Event::Type::TouchBegan, centre);
    // Sliding off the entry gives the normal colour back even though the finger is still down.
    send(Event::Type::TouchMoved, away);
    EXPECT_EQ(item->getColor(), kNormal);
    send(Event::Type::TouchMoved, centre);
    EXPECT_EQ(item->getColor(), kPressed);
    item->selected();  // a second selection while pressed must not take the pressed colour as its own
    send(Event::Type::TouchEnded, centre);
    // One release has to undo all of the selections before it. Had the extra selected() saved the
    // current colour as the normal one, the entry would stay at kPressed here.
    EXPECT_EQ(item->getColor(), kNormal);
}

// Covers the two forms of initMenu that take a sheet: one picture per frame, and frames cut into
// tiles for the entry's states.
TEST_F(MenuLayerTest, SheetFormsShowFramesAndTilesSizedForTheScreen) {
    // The order sets the rows used below: play.png at y 0, play_down.png at 40, three.png at 80
    // and two.png at 120.
    writeSheet({"play.png", "play_down.png", "three.png", "two.png"});
    static const char kSheet[] = "sheet.plist";

    // The first record is a MenuItem and names a selected frame; the second is a plain SceneItem,
    // which has none.
    engine::Menu* pictures =
        MenuLayer::initMenu(kSheet,
                            entries({MenuItem::create(4, "play.png", "play_down.png", menu_selector(Target::first)),
                                     SceneItem::create(6, "play.png", menu_selector(Target::second))}),
                            Size(80, 20), &target);
    ASSERT_NE(pictures, nullptr);
    ASSERT_EQ(pictures->getChildrenCount(), 2u);
    auto* withSelected = static_cast<engine::MenuItemSprite*>(child(pictures, 0));
    EXPECT_EQ(withSelected->getTag(), 4);
    ASSERT_NE(withSelected->getSelectedImage(), nullptr);
    // play_down.png is the second frame, so its row starts at y 40.
    EXPECT_EQ(static_cast<engine::Sprite*>(withSelected->getSelectedImage())->getTextureRect(), Rect(0, 40, 120, 40));
    EXPECT_EQ(withSelected->getContentSize(), Size(120, 30)) << "80 x 20 design units at factor 1.5";
    EXPECT_EQ(static_cast<engine::MenuItemSprite*>(child(pictures, 1))->getSelectedImage(), nullptr)
        << "a plain record has no selected picture";

    // Three columns and one row cut each 120 x 40 frame into tiles of 40 x 40.
    engine::Menu* tiled = MenuLayer::initMenu(kSheet,
                                              entries({SceneItem::create(0, "three.png", menu_selector(Target::first)),
                                                       SceneItem::create(1, "two.png", menu_selector(Target::second))}),
                                              3, 1, Size(40, 40), &target);
    ASSERT_NE(tiled, nullptr);
    auto* three = static_cast<engine::MenuItemSprite*>(child(tiled, 0));
    ASSERT_NE(three->getDisabledImage(), nullptr);
    // The tiles serve as normal, selected and disabled picture from left to right, at x 0, 40 and
    // 80 in the row of three.png, which starts at y 80.
    EXPECT_EQ(static_cast<engine::Sprite*>(three->getNormalImage())->getTextureRect(), Rect(0, 80, 40, 40));
    EXPECT_EQ(static_cast<engine::Sprite*>(three->getSelectedImage())->getTextureRect(), Rect(40, 80, 40, 40));
    EXPECT_EQ(static_cast<engine::Sprite*>(three->getDisabledImage())->getTextureRect(), Rect(80, 80, 40, 40));
    // 40 design units times the factor 1.5 are 60, whatever the tile's own pixel size.
    EXPECT_EQ(three->getContentSize(), Size(60, 60));
    three->activate();
    EXPECT_EQ(target.calls.size(), 1u);
}

// Calls the factories directly, without records or a menu, once with ready tiles and once with
// picture names.
TEST_F(MenuLayerTest, TileFactoriesUseTheFirstTilesAndSizeThemInDesignUnits) {
    engine::Array* two = engine::Array::create();
    // Cuts two neighbouring 40 x 40 tiles out of one texture, at x 0 and x 40.
    for (float x : {0.0f, 40.0f}) {
        two->addObject(
            engine::Sprite::createWithTexture(engine::Sprite::create("close.png")->getTexture(), Rect(x, 0, 40, 40)));
    }
    engine::MenuItemSprite* item =
        TiledMenuItem<engine::MenuItemSprite>::create(two, Size(20, 20), &target, menu_selector(Target::first));
    // The entry uses the very sprites from the array, not copies of them, so these are pointer
    // comparisons.
    EXPECT_EQ(item->getNormalImage(), two->objectAtIndex(0));
    EXPECT_EQ(item->getSelectedImage(), two->objectAtIndex(1));
    EXPECT_EQ(item->getDisabledImage(), nullptr) << "two tiles give no disabled picture";
    EXPECT_EQ(item->getContentSize(), Size(30, 30));
    // With the anchor in the lower left corner a tile starts at the entry's own origin.
    EXPECT_EQ(item->getNormalImage()->getAnchorPoint(), Point(0, 0));

    // With null for the selected name the entry gets its normal picture only. Its size of 20 x 10
    // design units becomes 30 x 15.
    engine::MenuItemImage* image = TiledMenuItem<engine::MenuItemImage>::create("close.png", nullptr, Size(20, 10),
                                                                                &target, menu_selector(Target::second));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSelectedImage(), nullptr);
    EXPECT_EQ(image->getDisabledImage(), nullptr);
    EXPECT_EQ(image->getContentSize(), Size(30, 15));
    image->activate();
    // The number 1 stands for Target::second, the selector given to this entry.
    EXPECT_EQ(target.calls.back().first, 1);
}

// A toggle made from one picture has two sub-items, one for each half, and each activation moves
// on to the other.
TEST_F(MenuLayerTest, ToggleShowsTheLeftHalfFirstAndTheRightHalfAfterAChoice) {
    // A picture of its own: the start-up's sound strip has already loaded "sound.png".
    platform.setTextureSize("two-looks.png", 256, 128);
    // The 256 x 128 picture splits into two halves of 128 x 128, each shown at 40 design units,
    // which are 60 points at factor 1.5.
    MenuItemToggle* toggle = TiledMenuItem<engine::MenuItemSprite>::createToggle("two-looks.png", Size(40, 40), &target,
                                                                                 menu_selector(Target::first));
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->getSubItems()->count(), 2u);
    // Gives the normal picture of one sub-item, so its part of the texture can be compared.
    auto state = [&](unsigned index) {
        auto* item = static_cast<engine::MenuItemSprite*>(toggle->getSubItems()->objectAtIndex(index));
        return static_cast<engine::Sprite*>(item->getNormalImage());
    };
    EXPECT_EQ(state(0)->getTextureRect(), Rect(0, 0, 128, 128));
    EXPECT_EQ(state(1)->getTextureRect(), Rect(128, 0, 128, 128));
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // Scaling the finished 60 points once more would give 90.
    EXPECT_EQ(toggle->getContentSize(), Size(60, 60)) << "the shown picture's size, not scaled twice";
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // The target is called once and the sender is the toggle itself, not the sub-item being shown.
    EXPECT_EQ(target.calls, (std::vector<std::pair<int, engine::Ref*>>{{0, toggle}}));

    // The toggle can also be built from ready entries without a target or selector, and it again
    // starts on the first.
    MenuItemToggle* made = MenuItemToggle::createWithTarget(
        nullptr, nullptr, engine::MenuItem::create(nullptr, nullptr), engine::MenuItem::create(nullptr, nullptr));
    EXPECT_EQ(made->getSubItems()->count(), 2u);
    EXPECT_EQ(made->getSelectedIndex(), 0u);
}
