// Pictures of every screen of the game for people to look at, made by playing it offscreen as a
// new player would (so the first levels carry the first-run hints):
// written only when CARD_RECALL_SCREENS_DIR names a folder (tools/render-screens.sh sets it),
// at the size CARD_RECALL_SCREENS_SIZE gives ("480x800" when unset), in the language
// CARD_RECALL_SCREENS_LANG names (English when unset; the pictures' names then end in its code).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/GameCard.h"
#include "common/LocalizedString.h"
#include "engine/core/Array.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
class Screens : public ScenarioFixture {
protected:
    void SetUp() override {
        const char* folder = std::getenv("CARD_RECALL_SCREENS_DIR");
        if (folder == nullptr || *folder == '\0') {
            GTEST_SKIP() << "set CARD_RECALL_SCREENS_DIR to write the pictures";
        }
        mFolder = folder;
        if (const char* size = std::getenv("CARD_RECALL_SCREENS_SIZE"); size != nullptr && *size != '\0') {
            mSize = size;
        }
        if (const char* language = std::getenv("CARD_RECALL_SCREENS_LANG"); language != nullptr && *language != '\0') {
            mSuffix = std::string("-") + setLanguage(language);
        }
        int width = 0;
        int height = 0;
        ASSERT_EQ(std::sscanf(mSize.c_str(), "%dx%d", &width, &height), 2) << mSize;
        boot(width, height);
    }
    void shoot(const std::string& name) {
        const std::string path = mFolder + "/" + name + "-" + mSize + mSuffix + ".png";
        EXPECT_TRUE(engine::Director::getInstance()->saveScreenshot(path)) << path;
    }
    std::string mFolder;
    std::string mSize = "480x800";
    std::string mSuffix;
};
}  // namespace

TEST_F(Screens, EveryScreenOfAChallengeAndOfTheMenus) {
    advance(0.5);
    shoot("main-menu");

    escape();
    shoot("main-menu-quit-asked");
    advance(GameMenu::kQuitSeconds);

    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kHowToPlayEntry));
    advance(0.5);
    shoot("how-to-play");
    backKey();

    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
    advance(0.5);
    shoot("chooser");
    backKey();

    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    advance(0.5);
    shoot("level-preview");
    escape();
    advance(0.3);
    shoot("pause-preview");
    escape();

    startPlay();
    // One right card: its found mark and its burst, the first task card turned up.
    tapRight();
    // Early in the burst, while its sparks are bright (they fade to nothing as they age).
    advance(0.35, 1.0 / 60.0);
    shoot("level-play-found");

    tap(engine::Point(screen.width - 5.0f, screen.height - 5.0f));
    advance(0.3);
    shoot("pause");
    tapEntry(1);

    playRight();
    advance(GameScene::kEndOfLevelWait + 0.5);
    shoot("level-complete");
    tapEntry(1);

    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.5);
    shoot("game-over");
    tapEntry(1);

    // One right card, then the clock runs out: red in its last seconds, then the row turns up.
    startPlay();
    tapRight();
    advance(static_cast<double>(game()->getCountTime()) - 3.9, 1.0 / 30.0);
    advance(0.1, 1.0 / 60.0);  // a pulse at its largest
    shoot("clock-warning");
    advance(4.0);
    ASSERT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{MenuManager::kGameOverMenu});
    advance(2.5 * GameCard::kHalfTurn);  // the row has turned
    shoot("time-out");
    tapEntry(1);

    // The last level straight away: the eleven before it are the same play.
    game()->setNextLevelId(11);
    game()->startLevel();
    advance(0.5);
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.5);
    ASSERT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{MenuManager::kGameCompleteMenu});
    shoot("game-complete");
}

TEST_F(Screens, PracticeSaysHowTheGameEnded) {
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
    tapEntry(0);
    advance(0.5);
    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.5);
    shoot("practice-lost");
    tapEntry(1);
    advance(0.5);
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.5);
    shoot("practice-won");
}
