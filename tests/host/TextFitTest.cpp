// Every text fits where it is drawn, in every shipped language, on the smallest screen the game
// is made for (320 x 480 points): the game is played through every screen (the menus, the
// dialogs, a level's top bar and hints, the host's high scores and notice) and at each one every
// label shown must lie inside its panel (inside the frame of a dialog's panel) and the screen,
// and no two labels may cover each other. Each language runs in a process of its own: the
// strings table loads once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "HostServices.h"
#include "LeaderboardOverlay.h"
#include "NoticeOverlay.h"
#include "common/GlobalUtility.h"
#include "common/Language.h"
#include "common/LocalizedString.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "support/scenario/ScenarioFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Director;
using engine::Rect;

// A node's box in world points, as drawn (its scale included).
Rect worldBox(const engine::Node* node) {
    const Rect box = node->boundingBox();
    const engine::Node* parent = node->getParent();
    if (parent == nullptr) {
        return box;
    }
    const engine::Point a = parent->convertToWorldSpace(box.origin);
    const engine::Point b = parent->convertToWorldSpace(engine::Point(box.getMaxX(), box.getMaxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

struct Placed {
    const engine::Label* label;
    Rect box;
    Rect room;  // where it must stay: its panel's inside, or the screen
    std::string roomName;
    int layer;  // labels of different layers may lie over each other: a dialog covers the scene
};

// The room a label is drawn in: the panel of the dialog it belongs to, else the screen.
void collect(const engine::Node* node, Rect room, std::string roomName, int layer, std::vector<Placed>& out) {
    if (!node->isVisible()) {
        return;
    }
    if (node->getTag() == MenuManager::kOverlayTag && node->getParent() != nullptr &&
        dynamic_cast<const engine::Scene*>(node->getParent()->getParent()) != nullptr) {
        layer += 1;  // the menus shown over a scene
    }
    if (const auto* dialog = dynamic_cast<const MenuScene*>(node); dialog != nullptr && dialog->getBackground()) {
        const engine::Sprite* panel = dialog->getBackground();
        // A sized sprite's content size is the size it is shown at (SpriteUtility::sizeSprite),
        // from its lower-left corner, as the dialogs lay out against it.
        const engine::Point corner = dialog->convertToWorldSpace(panel->getPosition());
        const Rect whole(corner.x, corner.y, panel->getContentSize().width, panel->getContentSize().height);
        const float frame = GlobalUtility::applyDimension(MenuScene::kPanelFrameUnits);
        room = Rect(whole.getMinX() + frame, whole.getMinY() + frame, whole.size.width - 2 * frame,
                    whole.size.height - 2 * frame);
        roomName = "its dialog's panel";
    } else if (const auto* hostDialog = dynamic_cast<const HostDialog*>(node)) {
        const Rect& panel = hostDialog->panel();
        const engine::Point a = hostDialog->convertToWorldSpace(panel.origin);
        room = Rect(a.x, a.y, panel.size.width, panel.size.height);
        roomName = "the host's panel";
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(node);
        label != nullptr && !label->getString().empty() && label->getContentSize().width > 0.0f) {
        out.push_back({label, worldBox(label), room, roomName, layer});
    }
    for (const engine::Node* child : node->getChildren()) {
        collect(child, room, roomName, layer, out);
    }
}

bool inside(const Rect& box, const Rect& room) {
    constexpr float kSlack = 0.01f;  // rounding of the layout's arithmetic
    return box.getMinX() >= room.getMinX() - kSlack && box.getMaxX() <= room.getMaxX() + kSlack &&
           box.getMinY() >= room.getMinY() - kSlack && box.getMaxY() <= room.getMaxY() + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
    constexpr float kTouching = 0.5f;  // boxes that meet at an edge do not cover each other
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > kTouching &&
           std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > kTouching;
}

class TextFit : public ScenarioFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ASSERT_STREQ(setLanguage(GetParam()), GetParam());
        boot(320, 480);
    }
    // The desktop's host methods over the game, as its own program starts them.
    void addHostServices(GameHost& starting) override {
        fs::create_directories(folder);
        HostServiceSettings settings;
        settings.moreGamesUrl = "https://example.org/more";
        useGameTexts(settings, localizedString);
        settings.closeHint = localizedString("close.click");
        services = &starting.addServices(
            std::make_unique<HostServices>(*platform, settings, Leaderboard::pathInFolder(folder.string())));
    }
    void TearDown() override {
        ScenarioFixture::TearDown();
        std::cout << "[ margin ] " << GetParam() << ": " << checked << " labels on " << screens
                  << " screens; the widest for its room is \"" << tightestText << "\" in " << tightestRoom << ", "
                  << tightest << " points to spare across it, " << nearestEdge << " at its nearer edge\n";
    }

    // Every label now shown, against its room and against every other label.
    void check(const std::string& screenName) {
        ++screens;
        const Rect screenBox(0.0f, 0.0f, screen.width, screen.height);
        std::vector<Placed> placed;
        collect(Director::getInstance()->getRunningScene(), screenBox, "the screen", 0, placed);
        if (const engine::Node* top = Director::getInstance()->getNotificationNode()) {
            collect(top, screenBox, "the screen", 2, placed);
        }
        ASSERT_FALSE(placed.empty()) << screenName << ": no text at all";
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            ++checked;
            EXPECT_TRUE(inside(p.box, p.room)) << GetParam() << ", " << screenName << ": \"" << p.label->getString()
                                               << "\" " << p.box << " leaves " << p.roomName << " " << p.room;
            EXPECT_TRUE(inside(p.box, screenBox)) << GetParam() << ", " << screenName << ": \"" << p.label->getString()
                                                  << "\" " << p.box << " leaves the screen";
            const float spare = p.room.size.width - p.box.size.width;
            if (spare < tightest) {
                tightest = spare;
                nearestEdge = std::min(p.box.getMinX() - p.room.getMinX(), p.room.getMaxX() - p.box.getMaxX());
                tightestText = p.label->getString();
                std::replace(tightestText.begin(), tightestText.end(), '\n', '/');
                tightestRoom = screenName + ", " + p.roomName;
            }
            for (std::size_t k = i + 1; k < placed.size(); ++k) {
                EXPECT_FALSE(p.layer == placed[k].layer && overlap(p.box, placed[k].box))
                    << GetParam() << ", " << screenName << ": \"" << p.label->getString() << "\" " << p.box
                    << " covers \"" << placed[k].label->getString() << "\" " << placed[k].box;
            }
        }
    }

    void openMainMenuEntry(unsigned id) { tapNode(mainMenu()->getMenu()->getChildByTag(static_cast<int>(id))); }

    // Not owned: the game keeps its host's services (GameHost).
    HostServices* services = nullptr;
    fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "text-fit";
    int screens = 0;
    int checked = 0;
    float tightest = 1e9f;
    float nearestEdge = 0.0f;
    std::string tightestText;
    std::string tightestRoom;
};

}  // namespace

TEST_P(TextFit, EveryLabelOfEveryScreenStaysInsideItsPanelAndTheScreen) {
    advance(0.5);
    check("main menu");
    escape();
    check("main menu, quit asked");
    advance(GameMenu::kQuitSeconds);

    openMainMenuEntry(GameMenu::kHowToPlayEntry);
    advance(0.5);
    check("how to play");
    backKey();

    openMainMenuEntry(GameMenu::kHighScoresEntry);
    advance(0.2);
    ASSERT_TRUE(services->overlay()->isShowing());
    check("high scores, empty");
    backKey();

    // No page opener at all: the notice says so, with the address under it.
    const fs::path noOpener = folder / "no-opener";
    fs::create_directories(noOpener);
    setenv("PATH", noOpener.c_str(), 1);
    openMainMenuEntry(GameMenu::kMoreGamesEntry);
    advance(0.2);
    ASSERT_TRUE(services->notice()->isShowing());
    check("notice, page not opened");
    backKey();

    openMainMenuEntry(GameMenu::kChallengeEntry);
    advance(0.5);
    check("challenge level 1, preview");
    escape();
    advance(0.3);
    check("pause dialog");
    escape();
    startPlay();
    tapRight();
    check("challenge level 1, playing with its hint");
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.5);
    ASSERT_EQ(menuStack(), std::vector<std::uint32_t>{MenuManager::kNextLevelMenu});
    check("level complete");
    tapEntry(1);

    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.5);
    check("game over, wrong card");
    tapEntry(1);

    startPlay();
    advance(static_cast<double>(game()->getCountTime()) - 3.9);
    check("the clock's last seconds");
    advance(6.0);
    ASSERT_EQ(menuStack(), std::vector<std::uint32_t>{MenuManager::kGameOverMenu});
    check("game over, time's up");
    tapEntry(1);

    game()->setNextLevelId(11);
    game()->startLevel();
    advance(0.5);
    check("challenge level 12, preview");
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.5);
    ASSERT_EQ(menuStack(), std::vector<std::uint32_t>{MenuManager::kGameCompleteMenu});
    check("game complete");
    tapEntry(0);
    advance(0.5);

    ASSERT_NE(mainMenu(), nullptr);
    openMainMenuEntry(GameMenu::kHighScoresEntry);
    advance(0.2);
    ASSERT_TRUE(services->overlay()->isShowing());
    check("high scores, the run just played marked");
    backKey();

    // Practice: every difficulty's top bar, a loss and a win said on the chooser.
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        openMainMenuEntry(GameMenu::kPracticeEntry);
        advance(0.5);
        check("practice chooser");
        tapEntry(difficulty);
        advance(0.5);
        check("practice level " + std::to_string(difficulty) + ", preview");
        startPlay();
        if (difficulty == 0) {
            tapWrong();
        } else {
            playRight();
        }
        advance(GameScene::kEndOfLevelWait + 0.5);
        check(difficulty == 0 ? "practice chooser after a loss" : "practice chooser after a win");
        backKey();
        advance(0.5);
        ASSERT_NE(mainMenu(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextFit, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// The check itself, on boxes a broken layout would give.
TEST(TextFitCheck, FindsABoxOutsideItsRoomAndTwoThatCoverEachOther) {
    const Rect room(10, 10, 100, 50);
    EXPECT_TRUE(inside(Rect(10, 10, 100, 50), room));
    EXPECT_FALSE(inside(Rect(9, 20, 20, 10), room)) << "past the left edge";
    EXPECT_FALSE(inside(Rect(100, 20, 20, 10), room)) << "past the right edge";
    EXPECT_FALSE(inside(Rect(20, 55, 20, 10), room)) << "past the top";
    EXPECT_TRUE(overlap(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)));
    EXPECT_FALSE(overlap(Rect(0, 0, 10, 10), Rect(10, 0, 10, 10))) << "side by side";
    EXPECT_FALSE(overlap(Rect(0, 0, 10, 10), Rect(0, 10.2f, 10, 10))) << "one above the other";
}
