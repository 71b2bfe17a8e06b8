// Every entry of every menu and dialog takes touches over a band a fingertip can hit: at least
// 44 points tall on a 390-point-wide phone (its share of a smaller one), as wide as the panel
// inside its frame, meeting its neighbours with no gap, and never smaller than its own text.
// Measured on the shipped fonts and layout at a small and a tall phone; the table is printed for
// people to read.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/GlobalUtility.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemLabel.h"
#include "game/GameScene.h"
#include "menus/BottomMenu.h"
#include "menus/GameMenu.h"
#include "menus/HowToPlayMenu.h"
#include "menus/MenuLayer.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "menus/PracticeMenu.h"
#include "support/scenario/ScenarioFixture.h"

namespace {

// One entry's measurements, both in world points, so that entries of different menus can be
// compared with each other and with the screen edges. The text only names the entry in messages
// and in the table.
struct Band {
    std::string text;
    engine::Rect band;  // world points
    engine::Rect box;   // the text's own box, world points
};

// Converts two opposite corners and rebuilds the rectangle from them, so a scaled node changes the
// size too: at scale 2 from the origin, (10, 10, 100, 44) becomes (20, 20, 200, 88). This holds
// for moves and positive scales, not for a rotated node.
engine::Rect toWorld(const engine::Node* node, const engine::Rect& r) {
    const engine::Point a = node->convertToWorldSpace(r.origin);
    const engine::Point b = node->convertToWorldSpace(engine::Point(r.getMaxX(), r.getMaxY()));
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The bands of a column, top to bottom.
std::vector<Band> bandsOf(const engine::Menu* menu) {
    std::vector<Band> bands;
    // Nothing is sorted here: the bands come in child order, and the neighbour test in check reads
    // each one as lying directly below the one before.
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (item == nullptr) {
            continue;
        }
        const auto* text = dynamic_cast<engine::MenuItemLabel*>(item);
        const auto* label = text != nullptr ? dynamic_cast<const engine::Label*>(text->getLabel()) : nullptr;
        // The band is asked of the menu and not of the item, because it may be larger than the
        // item's own rect. Both are taken as lying in the menu's coordinates.
        bands.push_back({label != nullptr ? label->getString() : "(picture)", toWorld(menu, menu->touchRect(item)),
                         toWorld(menu, item->rect())});
    }
    return bands;
}

class TouchBands : public ScenarioFixture, public testing::WithParamInterface<engine::Size> {
protected:
    // Checks one column and prints its bands. panel: the panel the column lies on, if any.
    void check(const std::string& screenName, const engine::Menu* menu, const engine::Rect* panel, float widthUnits) {
        // A fatal assertion leaves check alone, so the calling test still goes on to its next
        // screen.
        ASSERT_NE(menu, nullptr) << screenName;
        const std::vector<Band> bands = bandsOf(menu);
        // An empty column would pass the loop below without one comparison, so it counts as a
        // failure.
        ASSERT_FALSE(bands.empty()) << screenName;
        const float least = GlobalUtility::applyDimension(MenuLayer::kTouchBandUnits);
        const float width = GlobalUtility::applyDimension(widthUnits);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const Band& b = bands[i];
            SCOPED_TRACE(screenName + " \"" + b.text + "\"");
            std::printf("%4.0fx%-4.0f %-15s %-14s band %5.1f x %5.1f pt, its own box %4.1f pt tall\n", screen.width,
                        screen.height, screenName.c_str(), ("\"" + b.text + "\"").c_str(), b.band.size.height,
                        b.band.size.width, b.box.size.height);
            // The hundredth of a point absorbs float rounding: if the least is 44, a band of
            // 43.995 passes and one of 43.98 fails.
            EXPECT_GE(b.band.size.height, least - 0.01f) << "too short for a fingertip";
            EXPECT_GE(b.band.size.width, width - 0.01f) << "narrower than the panel allows";
            // Both rectangles are upright, so a band that holds two opposite corners of the text
            // box holds all of it.
            EXPECT_TRUE(b.band.containsPoint(b.box.origin) &&
                        b.band.containsPoint(engine::Point(b.box.getMaxX(), b.box.getMaxY())))
                << "the band must hold the text";
            EXPECT_GE(b.band.getMinX(), 0.0f);
            EXPECT_LE(b.band.getMaxX(), screen.width);
            if (panel != nullptr) {
                EXPECT_GE(b.band.getMinY(), panel->getMinY()) << "below the panel";
                EXPECT_LE(b.band.getMaxY(), panel->getMaxY()) << "above the panel";
            }
            if (i > 0) {
                // World y grows upwards, so the upper band's lowest y must be this band's highest.
                // If the upper one spans 300 to 344, this one must end at 300; 299 would be a gap,
                // 301 an overlap.
                EXPECT_FLOAT_EQ(bands[i - 1].band.getMinY(), b.band.getMaxY()) << "a gap or an overlap above it";
            }
        }
    }
    // Leaves the dialog hidden again, so that calls can follow one another. A frame is played
    // after each request, before anything further is read or shown.
    void checkDialog(const std::string& name, std::uint32_t id) {
        MenuManager::showMenu(id);
        frame();
        MenuScene* dialog = shownMenu();
        ASSERT_NE(dialog, nullptr) << name;
        const engine::Sprite* background = dialog->getBackground();
        // Compared with world bands unconverted, so this relies on an unscaled background anchored
        // at its lower-left corner, in a dialog at the world origin.
        const engine::Rect panel(background->getPosition(), background->getContentSize());
        // The frame takes its share on both sides: a panel of 300 units with a frame of 10 asks
        // for bands 280 wide.
        check(name, dialog->getMenu(), &panel, MenuScene::kPanelWidthUnits - 2 * MenuScene::kPanelFrameUnits);
        MenuManager::hideMenu();
        frame();
    }
};

TEST_P(TouchBands, EveryEntryOfEveryMenuAndDialog) {
    boot(static_cast<int>(GetParam().width), static_cast<int>(GetParam().height));
    check("main menu", mainMenu()->getMenu(), nullptr, GameMenu::kColumnWidthUnits);
    check("sound toggle", mainMenu()->getBottomMenu()->getBottomMenu(), nullptr, MenuLayer::kTouchBandUnits);
    checkDialog("chooser", MenuManager::kPracticeMenu);
    // Opened a second time because checkDialog has closed it, and the close button is a menu of
    // its own.
    MenuManager::showMenu(MenuManager::kPracticeMenu);
    frame();
    auto* chooser = dynamic_cast<PracticeMenu*>(shownMenu());
    ASSERT_NE(chooser, nullptr);
    check("chooser close", chooser->getCloseMenu(), nullptr, MenuLayer::kTouchBandUnits);
    const engine::Rect close = bandsOf(chooser->getCloseMenu()).front().band;
    // check compares bands within one menu only, so an overlap between the column and the close
    // button has to be looked for here.
    for (const Band& entry : bandsOf(chooser->getMenu())) {
        EXPECT_FALSE(entry.band.intersectsRect(close)) << "\"" << entry.text << "\" reaches into the close button's";
    }
    MenuManager::hideMenu();
    frame();
    MenuManager::showMenu(MenuManager::kHowToPlayMenu);
    frame();
    auto* howToPlay = dynamic_cast<HowToPlayMenu*>(shownMenu());
    ASSERT_NE(howToPlay, nullptr);
    check("how to play", howToPlay->getCloseMenu(), nullptr, MenuLayer::kTouchBandUnits);
    MenuManager::hideMenu();
    frame();

    // The remaining dialogs are checked over a running game, started through a tap on its entry.
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    ASSERT_NE(game(), nullptr);
    checkDialog("pause", MenuManager::kPauseMenu);
    checkDialog("level complete", MenuManager::kNextLevelMenu);
    checkDialog("game complete", MenuManager::kGameCompleteMenu);
    checkDialog("game over", MenuManager::kGameOverMenu);
}

INSTANTIATE_TEST_SUITE_P(Phones, TouchBands, testing::Values(engine::Size(320, 480), engine::Size(390, 844)),
                         [](const testing::TestParamInfo<engine::Size>& phone) {
                             // Whole numbers joined by a letter give names such as 320x480;
                             // GoogleTest would reject the dot of a printed float.
                             return std::to_string(static_cast<int>(phone.param.width)) + "x" +
                                    std::to_string(static_cast<int>(phone.param.height));
                         });

}  // namespace
