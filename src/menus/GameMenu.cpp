/*
 * Builds the main menu's layer and turns its clicks and keys into scene changes, dialogs, host
 * calls or the end of the application. The entry records are static and outlive any one layer,
 * while each layer makes its own menu items from them. Keys look first at whether a new scene is
 * pending, then at the shown dialogs held by MenuContainer, and only then at quitting.
 * Deactivating the layer drops a half-made quit request along with touch input.
 */
#include "menus/GameMenu.h"

#include <algorithm>

#include "cards/SpriteUtility.h"
#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "common/LocalizedString.h"
#include "common/ScoreUtility.h"
#include "common/SoundManager.h"
#include "contract/HostContract.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/HostBridge.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "menus/BottomMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/SceneItem.h"

namespace {
constexpr engine::ColorRGB kEntryColor{255, 100, 7};
constexpr engine::ColorRGB kEntryPressedColor{255, 200, 7};
constexpr engine::ColorRGB kQuitColor{255, 236, 170};

// Each id later becomes the tag of its menu item, so the ids are fixed constants rather than
// positions: without a leaderboard the column carries the tags 0, 1, 3 and 4.
engine::Array* buildButtons() {
    engine::Array* buttons = engine::Array::create();
    buttons->addObject(SceneItem::create(GameMenu::kChallengeEntry, localizedString("menu.challenge"),
                                         menu_selector(GameMenu::startChallenge)));
    buttons->addObject(SceneItem::create(GameMenu::kPracticeEntry, localizedString("menu.practice"),
                                         menu_selector(GameMenu::startPractice)));
    if (ScoreUtility::isLeaderboardAvailable()) {
        buttons->addObject(SceneItem::create(GameMenu::kHighScoresEntry, localizedString("menu.high.scores"),
                                             menu_selector(GameMenu::showLeaderboard)));
    }
    buttons->addObject(SceneItem::create(GameMenu::kMoreGamesEntry, localizedString("menu.more.games"),
                                         menu_selector(GameMenu::moreGames)));
    buttons->addObject(SceneItem::create(GameMenu::kHowToPlayEntry, localizedString("menu.how.to.play"),
                                         menu_selector(GameMenu::howToPlay)));
    return buttons;
}
}  // namespace

engine::Array* GameMenu::mButtons = nullptr;

engine::Scene* GameMenu::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (GameMenu* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

GameMenu* GameMenu::create() {
    auto* layer = new GameMenu();
    return engine::autoreleasedOrNull(layer, layer->init());
}

bool GameMenu::init() {
    if (!SceneDelegate::init()) {
        return false;
    }
    setKeypadEnabled(true);
    MenuManager::initialize(this);

    const float width = GlobalUtility::screenWidth();
    const float height = GlobalUtility::screenHeight();
    engine::Sprite* background = engine::Sprite::create(kBackgroundFile);
    SpriteUtility::coverBox(background, engine::Size(width, height));
    addChild(background, 0);

    // The records hold no target, so one list can serve every later layer; the target is handed to
    // initMenu each time. The retain keeps the list alive after this layer is gone.
    if (mButtons == nullptr) {
        mButtons = buildButtons();
        mButtons->retain();
    }
    mMenu = initMenu(mButtons, GlobalUtility::applyDimension(17), kEntryColor, kEntryPressedColor, this);
    mMenu->alignItemsVerticallyWithPadding(GlobalUtility::applyDimension(15));
    // As wide as a dialog's panel: the column of a phone's width, clear of the screen's edges.
    fitTouchBands(mMenu, kColumnWidthUnits);
    // Raised by half of heightAds(): a value of 50 moves the column up by 25. This has to come
    // before initQuitLine, which measures from the menu's final position.
    mMenu->setPosition(mMenu->getPosition().x, mMenu->getPosition().y + GlobalUtility::heightAds() * 0.5f);
    addChild(mMenu, 1);

    // An empty node whose drawing order and tag are the same constant, so it can be found by that
    // tag.
    addChild(engine::Node::create(), MenuManager::kOverlayTag, MenuManager::kOverlayTag);

    setBottomMenu(BottomMenu::create(this));
    initQuitLine();
    return true;
}

GameMenu::~GameMenu() { GameMenu::setBottomMenu(nullptr); }

void GameMenu::initQuitLine() {
    mQuitLine = FontUtility::getLabel("quit.confirm", GlobalUtility::applyDimension(11));
    if (mQuitLine == nullptr || mMenu == nullptr) {
        return;
    }
    // Centred just above the column of entries, between it and the title: below the column
    // the background's cards would show through the text.
    float top = mMenu->getPosition().y;
    // Entries are placed relative to the menu, so its own y is added to each upper edge: a menu at
    // 240 whose highest entry reaches 90 gives a top of 330. With no entries the menu's y stands.
    for (engine::Node* entry : mMenu->getChildren()) {
        top = std::max(top, mMenu->getPosition().y + entry->boundingBox().getMaxY());
    }
    // The left edge that centres the text: a width of 120 on a screen of 320 gives 100.
    mQuitLine->setPosition((GlobalUtility::screenWidth() - mQuitLine->getContentSize().width) * 0.5f,
                           top + GlobalUtility::applyDimension(8));
    mQuitLine->setColor(kQuitColor);
    mQuitLine->setVisible(false);
    addChild(mQuitLine, 2);
}

// After this the strip's pointer is null, which activateMenus allows for.
void GameMenu::cleanup() {
    setBottomMenu(nullptr);
    SceneDelegate::cleanup();
}

void GameMenu::activateDelegates() { activateMenus(true); }

// The question goes together with the touches, so that once the layer is active again an Escape
// has to ask anew.
void GameMenu::deactivateDelegates() {
    forgetQuit();
    activateMenus(false);
}

void GameMenu::activateMenus(bool flag) {
    if (mMenu != nullptr) {
        mMenu->setEnabled(flag);
    }
    if (mBottomMenu != nullptr && mBottomMenu->getBottomMenu() != nullptr) {
        mBottomMenu->getBottomMenu()->setEnabled(flag);
    }
}

BottomMenu* GameMenu::getBottomMenu() { return mBottomMenu; }

void GameMenu::setBottomMenu(BottomMenu* bottomMenu) { engine::setRetained(mBottomMenu, bottomMenu); }

// A game started by a click queued in the same frame is on its way: the keys are not ours.
bool GameMenu::isLeaving() { return engine::Director::getInstance()->getNextScene() != nullptr; }

void GameMenu::keyBackClicked() {
    if (isLeaving()) {
        return;
    }
    SoundManager::press();
    if (MenuContainer::isEmpty()) {
        engine::Director::getInstance()->end();
    } else {
        MenuManager::hideMenu();
    }
}

// With kQuitSeconds at 2, an Escape at 0 s asks and another at 1.5 s quits, but one at 2.5 s only
// asks again, since forgetQuit has cleared the flag by then.
void GameMenu::keyEscapeClicked() {
    if (isLeaving()) {
        return;
    }
    // Handed on before the sound below, because keyBackClicked plays its own; otherwise it would
    // be played twice.
    if (!MenuContainer::isEmpty()) {
        keyBackClicked();
        return;
    }
    SoundManager::press();
    if (mQuitAsked) {
        engine::Director::getInstance()->end();
        return;
    }
    mQuitAsked = true;
    if (mQuitLine != nullptr) {
        mQuitLine->setVisible(true);
    }
    // The timer would repeat at this interval; forgetQuit unschedules itself, so it fires once.
    schedule(schedule_selector(GameMenu::forgetQuit), kQuitSeconds);
}

// Runs from the timer and also directly from deactivateDelegates. In the second case the timer may
// still be pending and has to be removed, or it could cut a later question short.
void GameMenu::forgetQuit(float /*dt*/) {
    mQuitAsked = false;
    unschedule(schedule_selector(GameMenu::forgetQuit));
    if (mQuitLine != nullptr) {
        mQuitLine->setVisible(false);
    }
}

void GameMenu::startChallenge(engine::Ref* /*sender*/) {
    SoundManager::press();
    // The new scene only waits with the director at first; until the swap isLeaving answers true
    // and the keys do nothing.
    engine::Director::getInstance()->replaceScene(GameScene::scene(GameType::createChallenge()));
}

void GameMenu::startPractice(engine::Ref* /*sender*/) {
    SoundManager::press();
    MenuManager::showMenu(MenuManager::kPracticeMenu);
}

void GameMenu::showLeaderboard(engine::Ref* /*sender*/) {
    SoundManager::press();
    ScoreUtility::showLeaderboard();
}

void GameMenu::howToPlay(engine::Ref* /*sender*/) {
    SoundManager::press();
    MenuManager::showMenu(MenuManager::kHowToPlayMenu);
}

void GameMenu::moreGames(engine::Ref* /*sender*/) {
    SoundManager::press();
    engine::HostBridge::MethodInfo info;
    // When the look-up fails, the button sound is all that happens.
    if (hostcontract::lookUp(info, hostcontract::kMoreGames)) {
        engine::HostBridge::callStaticVoidMethod(info);
    }
}
