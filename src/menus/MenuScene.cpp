/*
 * Lays out a dialog once in init and afterwards only switches the scene beneath it and changes its
 * texts. init builds the entry column from mItems and then the panel; captions, the close button
 * and text lines take their places from the panel, so a subclass adds them after init. A missing
 * panel picture does not fail the set-up: placeCaption then places nothing and setLine centres on
 * the screen instead.
 */
#include "menus/MenuScene.h"

#include <algorithm>
#include <vector>

#include "cards/SpriteUtility.h"
#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemImage.h"
#include "game/SceneDelegate.h"
#include "menus/TiledMenuItem.h"

namespace {
// The gap between entries: 12 design units, unless the column has entries between others (the
// chooser). Their bands end halfway to both neighbours, so there the column spreads until each
// band is a fingertip tall; the first and the last entry reach outwards instead.
float entryPadding(const engine::Menu* menu) {
    const float padding = GlobalUtility::applyDimension(12);
    const std::vector<engine::Node*>& entries = menu->getChildren();
    if (entries.size() < 3) {
        // With one or two entries none has a neighbour on both sides, so no band is cut short at
        // both ends.
        return padding;
    }
    float tallest = 0.0f;
    for (const engine::Node* entry : entries) {
        tallest = std::max(tallest, entry->getContentSize().height * entry->getScaleY());
    }
    // An entry between two others gets a band of its height plus one padding, half from each side.
    // kTouchBandUnits is about 36.1: texts 18 units tall spread to a padding of 18.1, while texts
    // 30 units tall would need only 6.1 and keep the 12.
    return std::max(padding, GlobalUtility::applyDimension(MenuLayer::kTouchBandUnits) - tallest);
}
}  // namespace

MenuScene::~MenuScene() {
    if (mItems != nullptr) {
        mItems->release();
    }
}

bool MenuScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    mSpacing = GlobalUtility::applyDimension(20);
    const float heightAds = GlobalUtility::heightAds();

    // Null when mItems is absent or empty; the dialog then has a panel but no column.
    mMenu = initMenu(mItems, GlobalUtility::applyDimension(15), kEntryColor, kEntryPressedColor, this);
    if (mMenu != nullptr) {
        mMenu->alignItemsVerticallyWithPadding(entryPadding(mMenu));
        // The bands meet halfway between neighbours, so they can only be worked out once the
        // column is aligned. The width is 256 - 2 * 8 = 240 units.
        fitTouchBands(mMenu, kPanelWidthUnits - 2 * kPanelFrameUnits);
        const engine::Point centre = mMenu->getPosition();
        mMenu->setPosition(centre.x, centre.y + heightAds - mSpacing);
        addChild(mMenu, 1);
    }

    mBackground = engine::Sprite::create(kBackgroundFile);
    if (mBackground != nullptr) {
        SpriteUtility::sizeSprite(mBackground, GlobalUtility::size(kPanelWidthUnits, kPanelHeightUnits));
        const engine::Size panel = mBackground->getContentSize();
        // This places the lower-left corner: on a screen 320 units wide the panel's left edge lies
        // at (320 - 256) / 2 = 32.
        mBackground->setPosition((GlobalUtility::screenWidth() - panel.width) * 0.5f,
                                 heightAds + (GlobalUtility::screenHeight() - panel.height) * 0.5f + mSpacing);
        addChild(mBackground, 0);
    }
    return true;
}

engine::Menu* MenuScene::getMenu() const { return mMenu; }

void MenuScene::setMenu(engine::Menu* menu) { mMenu = menu; }

void MenuScene::show() {
    if (mSceneDelegate != nullptr) {
        mSceneDelegate->deactivateDelegates();
    }
}

void MenuScene::hide() {
    if (mSceneDelegate != nullptr) {
        mSceneDelegate->activateDelegates();
    }
}

void MenuScene::updateScene(SceneDelegate* delegate) { mSceneDelegate = delegate; }

engine::Label* MenuScene::initCaption(const char* key, float size) {
    engine::Label* caption = FontUtility::getLabel(key, GlobalUtility::applyDimension(size));
    if (caption != nullptr) {
        caption->setColor(kCaptionColor);
    }
    return caption;
}

void MenuScene::placeCaption(engine::Node* caption) {
    if (caption == nullptr || mBackground == nullptr) {
        return;
    }
    const engine::Point panel = mBackground->getPosition();
    const engine::Size panelSize = mBackground->getContentSize();
    const engine::Size size = caption->getContentSize();
    // For a panel at y 100 that is 192 tall, with a spacing of 20, a caption 14 tall goes to 100 +
    // 192 - 20 - 14 = 258. Its top is then at 272, 20 below the panel's edge at 292.
    caption->setPosition(panel.x + (panelSize.width - size.width) * 0.5f,
                         panel.y + panelSize.height - mSpacing - size.height);
    addChild(caption, 1);
}

engine::Menu* MenuScene::addCloseButton(engine::SEL_MenuHandler selector) {
    // The touch band set below is about 36.1 units wide round a 30-unit picture, some 3 units past
    // each side.
    engine::MenuItemImage* button =
        TiledMenuItem<engine::MenuItemImage>::create("close.png", nullptr, engine::Size(30.0f, 30.0f), this, selector);
    engine::Menu* menu = engine::Menu::createWithItem(button);
    // Smaller than a fingertip: it takes touches a little beyond its picture.
    fitTouchBands(menu, kTouchBandUnits);
    // A single entry is centred on its menu's position: here, the panel's top right corner.
    if (mBackground != nullptr) {
        const engine::Point& panel = mBackground->getPosition();
        const engine::Size& panelSize = mBackground->getContentSize();
        menu->setPosition(panel.x + panelSize.width, panel.y + panelSize.height);
    }
    addChild(menu);
    return menu;
}

engine::Label* MenuScene::addLine(const engine::ColorRGB& color, float y) {
    engine::Label* line = FontUtility::getLabel("", GlobalUtility::applyDimension(10));
    if (line != nullptr) {
        line->setColor(color);
        // Only y is final here; setLine works out x once there is a text to measure.
        line->setPosition(0.0f, y);
        addChild(line, 1);
    }
    return line;
}

void MenuScene::setLine(engine::Label* line, const char* text) {
    if (line == nullptr) {
        return;
    }
    // The text goes in first because centring needs the width of the new text.
    line->setString(text);
    const float panelX = mBackground != nullptr ? mBackground->getPosition().x : 0.0f;
    const float panelWidth =
        mBackground != nullptr ? mBackground->getContentSize().width : GlobalUtility::screenWidth();
    line->setPosition(panelX + (panelWidth - line->getContentSize().width) * 0.5f, line->getPosition().y);
}
