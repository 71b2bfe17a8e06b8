/*
 * Starts a practice game at one of three difficulties and, shown over a game scene, tells how the
 * last level ended. The three entry handlers meet in startGame, which reuses the running game
 * scene or replaces the running scene with a new one. show takes the result from the scene
 * delegate, while close looks at where the dialog is attached to choose between just hiding it and
 * leaving for the main menu.
 */
#include "menus/PracticeMenu.h"

#include "common/LocalizedString.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "menus/GameMenu.h"
#include "menus/GameOverMenu.h"
#include "menus/MenuManager.h"
#include "menus/SceneItem.h"

namespace {
// The result line: the score lines' gold for a win, the game-over reason's red for a loss.
constexpr engine::ColorRGB kWonColor = NextLevelMenu::kScoreColor;
constexpr engine::ColorRGB kLostColor = GameOverMenu::kReasonColor;
}  // namespace

PracticeMenu* PracticeMenu::create() {
    auto* menu = new PracticeMenu();
    return engine::autoreleasedOrNull(menu, menu->init());
}

bool PracticeMenu::init() {
    // The records must exist before MenuScene::init, which builds the column from them; the
    // reference kept by setRetained is released in MenuScene's destructor.
    if (mItems == nullptr || mItems->empty()) {
        engine::Array* items = engine::Array::create();
        items->addObject(SceneItem::create(0, "practice.easy", menu_selector(PracticeMenu::startEasy)));
        items->addObject(SceneItem::create(1, "practice.normal", menu_selector(PracticeMenu::startNormal)));
        items->addObject(SceneItem::create(2, "practice.hard", menu_selector(PracticeMenu::startHard)));
        engine::setRetained(mItems, items);
    }
    if (!MenuScene::init()) {
        return false;
    }
    engine::Label* caption = initCaption("practice.choose", 14);
    placeCaption(caption);
    if (caption != nullptr) {
        // One spacing below the caption's lower edge. Without a caption the line stays null, which
        // show and setLine accept.
        mResultLine = addLine(kWonColor, caption->getPosition().y - mSpacing);
    }

    // The column sits one spacing higher than in the other dialogs.
    mMenu->setPosition(mMenu->getPosition().x, mMenu->getPosition().y + mSpacing);

    mCloseMenu = addCloseButton(menu_selector(PracticeMenu::close));
    return true;
}

void PracticeMenu::show() {
    MenuScene::show();
    const auto* scene = dynamic_cast<GameScene*>(mSceneDelegate);
    // Over anything but a game scene, such as the main menu, there is no outcome to report. Of the
    // outcomes, only a win and a wrong card have a result text.
    const LevelOutcome outcome = scene != nullptr ? scene->getLevelOutcome() : OutcomeNone;
    const char* result = outcome == OutcomeWon         ? localizedString("practice.won")
                         : outcome == OutcomeWrongCard ? localizedString("practice.lost")
                                                       : "";
    if (mResultLine != nullptr) {
        mResultLine->setColor(outcome == OutcomeWon ? kWonColor : kLostColor);
    }
    setLine(mResultLine, result);
}

void PracticeMenu::startEasy(engine::Ref* /*sender*/) { startGame(PracticeEasy); }
void PracticeMenu::startNormal(engine::Ref* /*sender*/) { startGame(PracticeNormal); }
void PracticeMenu::startHard(engine::Ref* /*sender*/) { startGame(PracticeHard); }

void PracticeMenu::startGame(PracticeType type) {
    SoundManager::press();
    // Takes the chooser off the stack and out of the overlay before the running scene is reused or
    // replaced.
    MenuManager::hideMenu();
    GameType* gameType = GameType::createPractice(type);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    GameScene* scene = nullptr;
    // The game layer is looked for as the first child of the running engine scene. The emptiness
    // check has to come before front, which is undefined on an empty vector.
    if (running != nullptr && !running->getChildren().empty()) {
        scene = dynamic_cast<GameScene*>(running->getChildren().front());
    }
    if (scene != nullptr) {
        scene->setGameType(gameType);
        scene->nextLevel();
    } else {
        director->replaceScene(GameScene::scene(gameType));
    }
}

void PracticeMenu::close(engine::Ref* /*sender*/) {
    SoundManager::press();
    engine::Node* overlay = getParent();
    // The dialog's parent is the overlay node, and that node's parent is the scene's layer. Over
    // GameMenu hiding is enough, as the main menu is already there; over a game scene the player
    // leaves the game instead of returning to the finished level.
    if (overlay != nullptr && dynamic_cast<GameMenu*>(overlay->getParent()) != nullptr) {
        MenuManager::hideMenu();
    } else if (auto* scene = dynamic_cast<GameScene*>(mSceneDelegate)) {
        // The chooser stays attached to the scene being left; the main menu empties the stack.
        scene->gameMenu();
    }
}
