#include "menus/HowToPlayMenu.h"

#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "common/SoundManager.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "menus/MenuManager.h"

namespace {
constexpr float kLineFontSize = 10.0f;  // design units, as the dialogs' score lines
constexpr float kMargin = 20.0f;        // design units, from the panel's left edge to the lines
constexpr float kLineGap = 0.7f;        // of a line's font size, between two lines
}  // namespace

HowToPlayMenu* HowToPlayMenu::create() {
    auto* menu = new HowToPlayMenu();
    return engine::autoreleasedOrNull(menu, menu->init());
}

bool HowToPlayMenu::init() {
    // No entries: the close button is its one way out, as on the practice chooser.
    if (!MenuScene::init()) {
        return false;
    }
    engine::Label* caption = initCaption("how.to.play", 14);
    placeCaption(caption);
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
        blockHeight += (mLines.empty() ? 0.0f : kLineGap * fontSize) + line->getContentSize().height;
        addChild(line, 1);
        mLines.push_back(line);
    }
    // The lines, one under the other, in the middle of the room the caption leaves.
    const float panelBottom = mBackground->getPosition().y;
    const float roomTop =
        caption != nullptr ? caption->getPosition().y : panelBottom + mBackground->getContentSize().height - mSpacing;
    const float x = mBackground->getPosition().x + GlobalUtility::applyDimension(kMargin);
    float top = (roomTop + panelBottom + blockHeight) * 0.5f;
    for (engine::Label* line : mLines) {
        line->setPosition(x, top - line->getContentSize().height);
        top -= line->getContentSize().height + kLineGap * fontSize;
    }
    mCloseMenu = addCloseButton(menu_selector(HowToPlayMenu::close));
    return true;
}

void HowToPlayMenu::close(engine::Ref* /*sender*/) {
    SoundManager::press();
    MenuManager::hideMenu();
}
