// Calm motion: cards fade instead of turning and a found card glows instead of bursting, while
// everything the game times (the preview, the turns' halves, the waits, the clock) stays frame
// for frame what it is with full motion. The switch on the how-to-play panel, by touch and keys.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cards/GameCard.h"
#include "common/SettingsManager.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/KeyboardNavigator.h"
#include "engine/services/UserDefault.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/HowToPlayMenu.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace {

using Ids = std::vector<std::uint32_t>;
namespace sdl = engine::backend::sdltesting;

// What the game's timing decides, one frame: independent of where the shuffle put the cards.
struct Moment {
    // The defaults describe a frame without a game scene, such as one at the main menu.
    GameStatus status = StatusPreview;
    unsigned clock = 0;
    bool complete = false;
    LevelOutcome outcome = OutcomeNone;
    // Summed over the grid and the row together, so where a single card lies makes no difference.
    int turnedUp = 0;  // grid and row cards turned face up
    int turning = 0;
    int facesShown = 0;  // face pictures visible
    int backsShown = 0;
    Ids menus;
    // Compares every field, so a field added to the struct joins the frame by frame check by
    // itself.
    bool operator==(const Moment&) const = default;
};

// Lets gtest print a readable frame when two timelines differ; the menus appear as a number, not
// as ids.
std::ostream& operator<<(std::ostream& out, const Moment& m) {
    return out << "status " << m.status << " clock " << m.clock << " up " << m.turnedUp << " turning " << m.turning
               << " faces " << m.facesShown << " backs " << m.backsShown << " menus " << m.menus.size();
}

class CalmMotion : public ScenarioFixture {
protected:
    void pressKey(sdl::Key k) {
        // The key is only queued here; the frame that follows lets the game handle it.
        sdl::pushKeyDown(k);
        frame();
    }

    // One entry per recorded frame, so an index into it is a frame number.
    std::vector<Moment> timeline;
    bool sawOrbit = false;
    // Both counters add up what is visible to record in each frame, so one effect that lasts ten
    // frames counts ten times. Only zero or more than zero has a meaning.
    int bursts = 0;
    int glows = 0;

    // Adds to the moment instead of setting it, so calling it for the grid and then for the row
    // gives the sum. A missing list adds nothing.
    void count(engine::Array* cards, Moment& m) {
        if (cards == nullptr) {
            return;
        }
        for (engine::Ref* object : *cards) {
            auto* card = static_cast<GameCard*>(object);
            m.turnedUp += card->isTurnedUp() ? 1 : 0;
            m.turning += card->isRotating() ? 1 : 0;
            for (engine::Sprite* sprite : {card->getTopSprite(), card->getBackSprite()}) {
                // An active orbit on either side means a turn in perspective. The flag is never
                // lowered here, so a single such frame in the whole run is enough to set it.
                if (sprite != nullptr && sprite->getOrbit().active) {
                    sawOrbit = true;
                }
            }
            // Counts what is drawn, apart from the card's own state above: a card that is turning
            // can differ in the two.
            m.facesShown += card->getTopSprite() != nullptr && card->getTopSprite()->isVisible() ? 1 : 0;
            m.backsShown += card->getBackSprite() != nullptr && card->getBackSprite()->isVisible() ? 1 : 0;
        }
    }
    void record() {
        Moment m;
        m.menus = menuStack();
        if (GameScene* scene = game()) {
            m.status = scene->getGameStatus();
            m.clock = scene->getCountTime();
            m.complete = scene->isLevelComplete();
            m.outcome = scene->getLevelOutcome();
            count(scene->getLevel() != nullptr ? scene->getLevel()->getCards() : nullptr, m);
            count(scene->getTaskList(), m);
            // Effects are children of the particle layer and are told apart by type: a particle
            // system is a burst, a sprite is a glow.
            if (engine::Node* effects = scene->getChildByTag(GameScene::kParticleLayer)) {
                for (engine::Node* child : effects->getChildren()) {
                    bursts += dynamic_cast<engine::ParticleSystem*>(child) != nullptr ? 1 : 0;
                    glows += dynamic_cast<engine::Sprite*>(child) != nullptr ? 1 : 0;
                }
            }
        }
        // Pushed even when no game scene runs, otherwise the frames of two runs would no longer
        // line up.
        timeline.push_back(m);
    }

    // Two challenge levels: the first won card by card, the second lost on a wrong card, each
    // ending in its dialog; every frame recorded.
    void playTwoLevels(bool calm) {
        ASSERT_NO_FATAL_FAILURE(boot());
        // Set after the boot and before the game scene is made, so the whole game is played with
        // one setting.
        SettingsManager::setPrefsById(SettingsManager::kMotionSetting, calm);
        // Recording starts after the boot, at the same point in both runs, and takes in each frame
        // from the first tap on.
        afterFrame = [this] { record(); };
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
        advance(1.0, 1.0 / 60.0);
        startPlay();
        // Read once before the first tap, so the number of taps doesn't depend on what the game
        // does to the list while it is played.
        const std::size_t tasks = game()->getTaskList()->count();
        for (std::size_t k = 0; k < tasks; ++k) {
            tapRight();
            // A fixed 0.3 seconds, 18 frames at 60 a second, after each tap keeps the two runs in
            // step.
            advance(0.3, 1.0 / 60.0);
        }
        // Runs a little past the wait at the end of a level, so the dialog is already up when the
        // stack is checked.
        advance(GameScene::kEndOfLevelWait + 0.2, 1.0 / 60.0);
        ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu});
        // The second entry of the dialog leads on to the next level.
        tapEntry(1);
        advance(1.5, 1.0 / 60.0);
        startPlay();
        tapWrong();
        advance(GameScene::kEndOfLevelWait + 0.2, 1.0 / 60.0);
        ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
        // Stops the recording, so later frames, those of the next boot included, don't reach the
        // timeline.
        afterFrame = nullptr;
    }
};

TEST_F(CalmMotion, ALevelsTimelineIsTheSameFrameForFrameWithAndWithoutIt) {
    ASSERT_NO_FATAL_FAILURE(playTwoLevels(false));
    EXPECT_TRUE(sawOrbit) << "cards turn in perspective";
    EXPECT_GT(bursts, 0);
    EXPECT_EQ(glows, 0);
    // A copy, because the second run fills the same member again.
    const std::vector<Moment> full = timeline;

    // The same play with calm motion, in a fresh game: the same moments, frame for frame.
    TearDown();
    // Starts the second run's record from nothing. The glows need no reset, as the first run was
    // expected to have none.
    timeline.clear();
    sawOrbit = false;
    bursts = 0;
    ASSERT_NO_FATAL_FAILURE(playTwoLevels(true));
    EXPECT_FALSE(sawOrbit) << "no card turns in perspective";
    EXPECT_EQ(bursts, 0) << "no particles";
    EXPECT_GT(glows, 0) << "a found card glows";
    // The lengths must agree before the loop, which indexes both lists by the same number.
    ASSERT_EQ(timeline.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        // Stops at the first frame that differs, since one shift in time would make nearly all
        // later frames differ too.
        ASSERT_EQ(timeline[i], full[i]) << "frame " << i;
    }
}

TEST_F(CalmMotion, AFadeRunsTheHalfTurnsTimeAndLeavesTheFaceWhole) {
    ASSERT_NO_FATAL_FAILURE(boot());
    SettingsManager::setPrefsById(SettingsManager::kMotionSetting, true);
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    auto* card = static_cast<GameCard*>(game()->getLevel()->getCards()->objectAtIndex(0));
    // Turns the card directly, without a touch, so no other rule of the game affects the timing.
    card->rotateTop();
    // A quarter of the whole turn: the back should be near half of 255, about 128, and the bounds
    // 64 and 192 leave room for the steps of 1/100 second.
    advance(GameCard::kHalfTurn / 2, 1.0 / 100.0);
    EXPECT_TRUE(card->getBackSprite()->isVisible());
    const int halfWay = card->getBackSprite()->getOpacity();
    EXPECT_GT(halfWay, 64) << "half-way through the first half, the back is fading";
    EXPECT_LT(halfWay, 192);
    // Now one and a half half-turns in: the sides have changed over and the face is midway through
    // its own fade.
    advance(GameCard::kHalfTurn, 1.0 / 100.0);
    EXPECT_TRUE(card->getTopSprite()->isVisible());
    EXPECT_FALSE(card->getBackSprite()->isVisible());
    EXPECT_EQ(card->getBackSprite()->getOpacity(), 255) << "the hidden back is whole for its next showing";
    EXPECT_LT(card->getTopSprite()->getOpacity(), 255) << "the face is still coming";
    // Two and a half half-turns in all, so the turn, which takes two, is over with time to spare.
    advance(GameCard::kHalfTurn, 1.0 / 100.0);
    EXPECT_FALSE(card->isRotating());
    EXPECT_EQ(card->getTopSprite()->getOpacity(), 255);
}

TEST_F(CalmMotion, TheSwitchOnTheHowToPlayPanelByTouchAndByKeysIsKept) {
    ASSERT_NO_FATAL_FAILURE(boot(320, 480));
    EXPECT_FALSE(SettingsManager::reducedMotion()) << "off on a desktop, whose host asks for no change";
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kHowToPlayEntry));
    auto* panel = dynamic_cast<HowToPlayMenu*>(shownMenu());
    ASSERT_NE(panel, nullptr);
    auto* entry = dynamic_cast<engine::MenuItemLabel*>(panel->getMenu()->getChildByTag(HowToPlayMenu::kMotionEntry));
    ASSERT_NE(entry, nullptr);
    // Reads the label again on each call, because choosing the entry changes its text.
    auto shown = [&] { return static_cast<engine::Label*>(entry->getLabel())->getString(); };
    EXPECT_EQ(shown(), "Reduce motion: off");
    tapNode(entry);
    EXPECT_TRUE(SettingsManager::reducedMotion());
    EXPECT_EQ(shown(), "Reduce motion: on");
    // A second UserDefault opened on the same path reads the file itself, so a value held only in
    // the shared instance's memory would not pass.
    EXPECT_EQ(
        engine::UserDefault(engine::UserDefault::getInstance()->getFilePath()).getStringForKey("reduce.motion", ""),
        "true")
        << "written down at once, for the next launch";
    ASSERT_EQ(menuStack(), Ids{MenuManager::kHowToPlayMenu}) << "the panel stays up";

    // The keys reach it as any entry: the first arrow shows the highlight, then each arrow goes
    // towards the entry, and Enter chooses it.
    auto* navigator = engine::Director::getInstance()->getKeyboardNavigator();
    // Works in world space, since the highlighted entry and the switch may have different parents.
    auto middle = [](const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Point(size.width * 0.5f, size.height * 0.5f));
    };
    pressKey(sdl::Key::Down);
    // At most 8 arrows are pressed, so a highlight that never arrives fails the assertion below
    // instead of looping for ever. The loop also ends if nothing is highlighted.
    for (int i = 0; i < 8 && navigator->highlighted() != nullptr && navigator->highlighted() != entry; ++i) {
        const engine::Point from = middle(navigator->highlighted());
        const engine::Point to = middle(entry);
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        // Goes along the longer distance first, with y growing upwards: dx = 10 and dy = -80 press
        // Down. Equal distances take the vertical arrow.
        pressKey(std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? sdl::Key::Right : sdl::Key::Left)
                                               : (dy > 0 ? sdl::Key::Up : sdl::Key::Down));
    }
    ASSERT_EQ(navigator->highlighted(), entry);
    pressKey(sdl::Key::Return);
    // Enter turns the setting back off, so the keys go through the same switch as the touch did.
    EXPECT_FALSE(SettingsManager::reducedMotion());
    EXPECT_EQ(shown(), "Reduce motion: off");

    // Inside the panel, under its lines.
    const engine::Rect box = entry->boundingBox();
    // The entry's box is in the menu's space, so the menu's y is added to compare it with the
    // lines: a menu at 100 and a box top of 20 give 120.
    const float entryTop = panel->getMenu()->getPosition().y + box.getMaxY();
    for (const engine::Label* line : panel->getLines()) {
        EXPECT_GT(line->getPosition().y, entryTop) << line->getString();
    }
}

}  // namespace

namespace {

// Pictures of a fade half-way and of a found card's glow, for a person to look at.
TEST_F(CalmMotion, PicturesOfAFadeAndAGlow) {
    ASSERT_NO_FATAL_FAILURE(boot(320, 480));
    SettingsManager::setPrefsById(SettingsManager::kMotionSetting, true);
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    advance(0.5);
    tap(engine::Point(screen.width * 0.1f, screen.height * 0.02f + 60.0f));
    // A little past the middle of the first half, while the back is still shown and partly faded.
    advance(GameCard::kHalfTurn * 0.6, 1.0 / 100.0);
    const std::string folder = std::string(CARD_RECALL_BINARY_DIR) + "/samples/";
    EXPECT_TRUE(engine::Director::getInstance()->saveScreenshot(folder + "calm-fade-320x480.png"));
    // Lets the cards finish turning before one of them is tapped.
    advance(1.0);
    tapRight();
    // Short enough after the tap for the glow to be still on the screen.
    advance(0.12, 1.0 / 100.0);
    EXPECT_TRUE(engine::Director::getInstance()->saveScreenshot(folder + "calm-glow-320x480.png"));
}

}  // namespace
