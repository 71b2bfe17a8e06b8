#include "menus/GameMenu.h"

#include "cards/SpriteUtility.h"
#include "common/GlobalUtility.h"
#include "common/LocalizedString.h"
#include "common/ScoreUtility.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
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
constexpr const char* kUrlUtility = "com/tallowbay/utils/URLUtility";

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

    if (mButtons == nullptr) {
        mButtons = buildButtons();
        mButtons->retain();
    }
    mMenu = initMenu(mButtons, GlobalUtility::applyDimension(17), kEntryColor, kEntryPressedColor, this);
    mMenu->alignItemsVerticallyWithPadding(GlobalUtility::applyDimension(15));
    // As wide as a dialog's panel: the column of a phone's width, clear of the screen's edges.
    fitTouchBands(mMenu, kColumnWidthUnits);
    mMenu->setPosition(mMenu->getPosition().x, mMenu->getPosition().y + GlobalUtility::heightAds() * 0.5f);
    addChild(mMenu, 1);

    addChild(engine::Node::create(), MenuManager::kOverlayTag, MenuManager::kOverlayTag);

    setBottomMenu(BottomMenu::create(this));
    return true;
}

GameMenu::~GameMenu() { setBottomMenu(nullptr); }

void GameMenu::cleanup() {
    setBottomMenu(nullptr);
    SceneDelegate::cleanup();
}

void GameMenu::activateDelegates() { activateMenus(true); }

void GameMenu::deactivateDelegates() { activateMenus(false); }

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

void GameMenu::keyBackClicked() {
    // A game started by a click queued in the same frame is on its way: the key is not ours.
    if (engine::Director::getInstance()->getNextScene() != nullptr) {
        return;
    }
    SoundManager::press();
    if (MenuContainer::isEmpty()) {
        engine::Director::getInstance()->end();
    } else {
        MenuManager::hideMenu();
    }
}

void GameMenu::startChallenge(engine::Ref* /*sender*/) {
    SoundManager::press();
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

void GameMenu::moreGames(engine::Ref* /*sender*/) {
    SoundManager::press();
    engine::HostBridge::MethodInfo info;
    if (engine::HostBridge::getStaticMethodInfo(info, kUrlUtility, "moreGames", "()V")) {
        engine::HostBridge::callStaticVoidMethod(info);
    }
}
