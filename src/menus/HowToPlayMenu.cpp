/*
 * Lays out the panel's text lines and its motion switch, and keeps the switch's text in step with
 * the stored setting. The layout runs in two passes: the first creates the lines and adds up their
 * height, the second places them once the free room is known. toggleMotion writes the setting and
 * showMotion reads it back, so the panel keeps no copy of the state.
 */
#include "menus/HowToPlayMenu.h"

#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "common/LocalizedString.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemLabel.h"
#include "menus/MenuManager.h"
#include "menus/SceneItem.h"

namespace {
constexpr float kLineFontSize = 10.0f;  // design units, as the dialogs' score lines
constexpr float kMargin = 20.0f;        // design units, from the panel's left edge to the lines
constexpr float kLineGap = 0.7f;        // of a line's font size, between two lines
}  // namespace

HowToPlayMenu* HowToPlayMenu::create() {
    auto* menu = new HowToPlayMenu();
    return engine::autoreleasedOrNull(menu, menu->init());
}

const char* HowToPlayMenu::motionKey() {
    return SettingsManager::reducedMotion() ? "motion.reduce.on" : "motion.reduce.off";
}

bool HowToPlayMenu::init() {
    // One entry, the motion switch; the close button is its way out, as on the practice chooser.
    if (mItems == nullptr || mItems->empty()) {
        engine::Array* items = engine::Array::create();
        items->addObject(SceneItem::create(kMotionEntry, motionKey(), menu_selector(HowToPlayMenu::toggleMotion)));
        engine::setRetained(mItems, items);
    }
    if (!MenuScene::init()) {
        return false;
    }
    engine::Label* caption = initCaption("how.to.play", 14);
    placeCaption(caption);
    // Everything below is measured from the background, so without one the lines and the close
    // button are left out and the set-up still succeeds.
    if (mBackground == nullptr) {
        return true;
    }
    const float fontSize = GlobalUtility::applyDimension(kLineFontSize);
    float blockHeight = 0.0f;
    for (const char* key : kLineKeys) {
        engine::Label* line = FontUtility::getLabel(key, fontSize);
        if (line == nullptr) {
            continue;
        }
        line->setColor(kLineColor);
        // The gap counts from the second line on: three lines of height 12 at font size 10 give 12
        // + 19 + 19 = 50.
        blockHeight += (mLines.empty() ? 0.0f : kLineGap * fontSize) + line->getContentSize().height;
        addChild(line, 1);
        mLines.push_back(line);
    }
    // The switch on the panel's lowest line, the lines in the middle of the room left above it.
    float panelBottom = mBackground->getPosition().y;
    if (mMenu != nullptr) {
        // With a spacing of 40 the entry sits 42 above the panel's bottom, and the room for the
        // lines starts 22 higher, at 64.
        const float entryY = panelBottom + 1.05f * mSpacing;
        mMenu->setPosition(mBackground->getPosition().x + mBackground->getContentSize().width * 0.5f, entryY);
        showMotion();
        panelBottom = entryY + 0.55f * mSpacing;
    }
    const float roomTop =
        caption != nullptr ? caption->getPosition().y : panelBottom + mBackground->getContentSize().height - mSpacing;
    const float x = mBackground->getPosition().x + GlobalUtility::applyDimension(kMargin);
    // The middle of the room plus half the block: in a room from 100 to 200 a block of 60 starts
    // at 180 and ends at 120, leaving 20 on either side.
    float top = (roomTop + panelBottom + blockHeight) * 0.5f;
    for (engine::Label* line : mLines) {
        line->setPosition(x, top - line->getContentSize().height);
        top -= line->getContentSize().height + kLineGap * fontSize;
    }
    mCloseMenu = addCloseButton(menu_selector(HowToPlayMenu::close));
    return true;
}

void HowToPlayMenu::showMotion() {
    // Looked up by its id, which the menu builder sets as the item's tag; a missing menu or an
    // item of another type leaves the text alone.
    auto* entry = mMenu != nullptr ? dynamic_cast<engine::MenuItemLabel*>(mMenu->getChildByTag(kMotionEntry)) : nullptr;
    if (entry != nullptr) {
        entry->setString(localizedString(motionKey()));
    }
}

void HowToPlayMenu::toggleMotion(engine::Ref* /*sender*/) {
    SoundManager::press();
    // Stored first, because showMotion takes the new text from the setting.
    SettingsManager::setPrefsById(SettingsManager::kMotionSetting, !SettingsManager::reducedMotion());
    showMotion();
}

void HowToPlayMenu::close(engine::Ref* /*sender*/) {
    SoundManager::press();
    MenuManager::hideMenu();
}
