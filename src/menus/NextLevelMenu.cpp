/*
 * Fills the dialog with two entries, a caption and two score lines, then rewrites the scores from
 * the game scene on each show. init makes the records first, since the base set-up builds the
 * column from them, and hangs the score lines from the caption. The labels are made once; show
 * changes only their text and x. With no game scene beneath, show leaves the scores alone and the
 * handlers skip their call to it.
 */
#include "menus/NextLevelMenu.h"

#include <cstdio>

#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "game/GameScene.h"
#include "menus/MenuManager.h"
#include "menus/SceneItem.h"

NextLevelMenu* NextLevelMenu::create() {
    auto* menu = new NextLevelMenu();
    return engine::autoreleasedOrNull(menu, menu->init());
}

bool NextLevelMenu::init() {
    // Records a subclass has already stored are kept, so it can reuse this set-up with entries of
    // its own.
    if (mItems == nullptr || mItems->empty()) {
        engine::Array* items = engine::Array::create();
        items->addObject(SceneItem::create(0, "main.menu", menu_selector(NextLevelMenu::gameMenu)));
        items->addObject(SceneItem::create(1, "next.level", menu_selector(NextLevelMenu::nextLevel)));
        engine::setRetained(mItems, items);
    }
    if (!MenuScene::init()) {
        return false;
    }
    initScore(addCaption("level.complete")->getPosition());
    return true;
}

engine::Label* NextLevelMenu::addCaption(const char* key) {
    engine::Label* caption = initCaption(key, 14);
    placeCaption(caption);
    return caption;
}

float NextLevelMenu::centredX(float width) const {
    return mBackground->getPosition().x + (mBackground->getContentSize().width - width) * 0.5f;
}

void NextLevelMenu::initScore(const engine::Point& captionPosition) {
    const float fontSize = GlobalUtility::applyDimension(10);
    mLevelScoreLabel = FontUtility::getLabel("level.score", fontSize);
    mLevelScoreLabel->setColor(kScoreColor);
    // Counted from the caption's lower edge: with mSpacing at 20 and the caption at y 258, the two
    // lines go to 228 and 208.
    const float y1 = captionPosition.y - 1.5f * mSpacing;
    mLevelScoreLabel->setPosition(centredX(mLevelScoreLabel->getContentSize().width), y1);
    addChild(mLevelScoreLabel, 1);

    mTotalScoreLabel = FontUtility::getLabel("total.score", fontSize);
    mTotalScoreLabel->setColor(kScoreColor);
    mTotalScoreLabel->setPosition(centredX(mTotalScoreLabel->getContentSize().width), y1 - mSpacing);
    addChild(mTotalScoreLabel, 1);
}

// Null without a delegate and also when the delegate is some other kind of scene.
GameScene* NextLevelMenu::gameScene() const { return dynamic_cast<GameScene*>(mSceneDelegate); }

void NextLevelMenu::show() {
    MenuScene::show();
    if (GameScene* scene = gameScene()) {
        updateLabel(mLevelScoreLabel, "level.score", static_cast<float>(scene->getLevelScore()));
        updateLabel(mTotalScoreLabel, "total.score", static_cast<float>(scene->getTotalScore()));
    }
}

void NextLevelMenu::updateLabel(engine::Label* label, const char* key, float value) {
    if (label == nullptr) {
        return;
    }
    char text[64];
    // The format prints no decimals, so 1250.0 becomes "1250". The largest finite float has 39
    // digits, so 64 bytes hold it with sign and terminator.
    std::snprintf(text, sizeof text, "%.f", static_cast<double>(value));
    FontUtility::updateLabel(label, key, text);
    // The new value changes the width, so x is worked out again; y stays where initScore put it.
    label->setPosition(centredX(label->getContentSize().width), label->getPosition().y);
}

void NextLevelMenu::gameMenu(engine::Ref* /*sender*/) {
    SoundManager::press();
    // The dialog stays attached to the scene being left; the main menu empties the stack.
    if (GameScene* scene = gameScene()) {
        scene->gameMenu();
    }
}

void NextLevelMenu::nextLevel(engine::Ref* /*sender*/) {
    SoundManager::press();
    // The level starts while the scene is still switched off; hiding switches it on.
    if (GameScene* scene = gameScene()) {
        scene->nextLevel();
    }
    // Also reached without a game scene, so the dialog closes in either case.
    MenuManager::hideMenu();
}
