/*
 * Puts a sound toggle on a given parent and keeps its picture in line with the stored sound
 * setting. A tap reaches sound through the selector passed when the toggle is made; it flips the
 * stored setting, then refreshes the music, this toggle and the main menu's toggle from it. The
 * toggle's own state is not consulted, so the setting must be stored before anything is refreshed.
 */
#include "menus/BottomMenu.h"

#include "common/GlobalUtility.h"
#include "common/ResourceContainer.h"
#include "common/ResourceItem.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menus/GameMenu.h"
#include "menus/MenuItemToggle.h"
#include "menus/TiledMenuItem.h"

namespace {
constexpr unsigned kSoundResource = ResourceContainer::kSound;
}

BottomMenu* BottomMenu::create(engine::Node* parent) {
    auto* strip = new BottomMenu();
    return engine::autoreleasedOrNull(strip, strip->init(parent));
}

bool BottomMenu::init(engine::Node* parent) {
    // Without a parent nothing would hold the strip's menu; without the catalogue, no picture.
    ResourceItem* resource = ResourceContainer::resourceById(kSoundResource);
    if (parent == nullptr || resource == nullptr) {
        return false;
    }
    MenuItemToggle* toggle = TiledMenuItem<engine::MenuItemSprite>::createToggle(
        resource->getName(), resource->getSize(), this, menu_selector(BottomMenu::sound));
    setSoundMenuItem(toggle);
    // With the anchor in the lower left corner, the position set below is that corner, not the
    // middle of the picture.
    toggle->setAnchorPoint(engine::Point(0.0f, 0.0f));

    engine::Menu* menu = engine::Menu::createWithItem(toggle);
    menu->setPosition(engine::Point(0.0f, 0.0f));
    setBottomMenu(menu);

    const float width = toggle->getContentSize().width;
    mMargin = width * 0.5f;
    // On a screen 800 wide with a toggle 60 wide, the margin is 30 and the left edge lands at 800
    // - 60 - 30 = 710, which leaves 30 free on the right.
    toggle->setPosition(
        engine::Point(GlobalUtility::screenWidth() - width - mMargin, GlobalUtility::heightAds() + mMargin));
    parent->addChild(menu);
    SoundManager::updateBackgroundMusic();
    // Works only after setSoundMenuItem above: without a stored toggle, showSetting does nothing.
    showSetting();
    return true;
}

void BottomMenu::showSetting() {
    if (mSoundMenuItem != nullptr) {
        mSoundMenuItem->setSelectedIndex(SettingsManager::prefsById(SettingsManager::kSoundSetting) ? kSoundOn
                                                                                                    : kSoundOff);
    }
}

void BottomMenu::update() {
    SoundManager::updateBackgroundMusic();
    showSetting();
}

void BottomMenu::sound(engine::Ref* /*sender*/) {
    const int id = SettingsManager::kSoundSetting;
    SettingsManager::setPrefsById(id, !SettingsManager::prefsById(id));
    SoundManager::updateBackgroundMusic();
    showSetting();
    // The toggle on the backdrop was tapped over the main menu: keep the main menu's in step.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // The main menu is recognised only as the first child of the running scene. In a scene that
    // starts with another node the cast gives null and nothing more is refreshed. The list must
    // not be empty, since front needs an element.
    if (running != nullptr && !running->getChildren().empty()) {
        if (auto* mainMenu = dynamic_cast<GameMenu*>(running->getChildren().front())) {
            if (BottomMenu* strip = mainMenu->getBottomMenu()) {
                // When the tap came from the main menu's own strip, this refreshes the same toggle
                // a second time, with no effect on the setting: update only reads it.
                strip->update();
            }
        }
    }
    // Comes after the new setting is stored, so a lookup of the setting made during this call
    // finds the new value.
    SoundManager::press();
}

MenuItemToggle* BottomMenu::getSoundMenuItem() { return mSoundMenuItem; }
void BottomMenu::setSoundMenuItem(MenuItemToggle* toggle) { mSoundMenuItem = toggle; }
engine::Menu* BottomMenu::getBottomMenu() { return mBottomMenu; }
void BottomMenu::setBottomMenu(engine::Menu* menu) { mBottomMenu = menu; }
