/*
 * Shows the total and the reason for a lost level, and restarts that level on request. The set-up
 * puts in the entries, runs the generic menu set-up and hangs both lines below the caption. The
 * reason is chosen in show() rather than in init(), since it depends on the outcome that the game
 * scene holds at that moment.
 */
#include "menus/GameOverMenu.h"

#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "common/LocalizedString.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "game/GameScene.h"
#include "menus/MenuManager.h"
#include "menus/SceneItem.h"

GameOverMenu* GameOverMenu::create() {
    auto* menu = new GameOverMenu();
    return engine::autoreleasedOrNull(menu, menu->init());
}

bool GameOverMenu::init() {
    if (mItems == nullptr || mItems->empty()) {
        engine::Array* items = engine::Array::create();
        items->addObject(SceneItem::create(0, "main.menu", menu_selector(NextLevelMenu::gameMenu)));
        items->addObject(SceneItem::create(1, "replay.level", menu_selector(GameOverMenu::replay)));
        engine::setRetained(mItems, items);
    }
    // Its own entries, not GameCompleteMenu's: that set-up is skipped on purpose.
    if (!MenuScene::init()) {  // NOLINT(bugprone-parent-virtual-call)
        return false;
    }
    const engine::Point caption = addCaption("game.over")->getPosition();
    // One line only; mLevelScoreLabel stays absent, so show() leaves it out.
    mTotalScoreLabel = FontUtility::getLabel("total.score", GlobalUtility::applyDimension(10));
    mTotalScoreLabel->setColor(kTotalColor);
    // Two spacings below the caption: a caption at 300 with a spacing of 40 puts the total at 220
    // and the reason at 260.
    mTotalScoreLabel->setPosition(centredX(mTotalScoreLabel->getContentSize().width), caption.y - 2.0f * mSpacing);
    addChild(mTotalScoreLabel, 1);

    // Half-way between the caption and the total.
    mReasonLabel = addLine(kReasonColor, caption.y - mSpacing);
    return true;
}

void GameOverMenu::show() {
    NextLevelMenu::show();
    const GameScene* scene = gameScene();
    // No scene counts as OutcomeNone, which, like any outcome but the two named below, gives an
    // empty line.
    const LevelOutcome outcome = scene != nullptr ? scene->getLevelOutcome() : OutcomeNone;
    const char* reason = outcome == OutcomeTimeUp      ? localizedString("loss.time")
                         : outcome == OutcomeWrongCard ? localizedString("loss.wrong.card")
                                                       : "";
    setLine(mReasonLabel, reason);
}

void GameOverMenu::replay(engine::Ref* /*sender*/) {
    SoundManager::press();
    // The scene is told to replay before the dialog is hidden; without a game scene only the
    // hiding is left.
    if (GameScene* scene = gameScene()) {
        scene->replay();
    }
    MenuManager::hideMenu();
}
