// A dialog drawn with the real SDL platform offscreen at 480 x 800 over the dimmed backdrop:
// its panel, a caption, two text entries and a tiled picture entry on the panel's top-right
// corner. The picture lands in build/samples/menu-scene.png for people to look at; the test
// checks that the dimming, the panel and the texts really reached the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cards/Rectangle.h"
#include "cards/SpriteUtility.h"
#include "common/GlobalUtility.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/TextureCache.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/Platform.h"
#include "menus/MenuScene.h"
#include "menus/SceneItem.h"
#include "menus/TiledMenuItem.h"
#include "support/sdl/OffscreenPlatform.h"

using engine::Point;
using engine::Rect;
using engine::Size;
using engine::backend::sdltesting::readPixel;
using engine::backend::sdltesting::Rgba;

namespace {

// A pause dialog as the game makes one, with a tiled picture entry added on the panel's corner.
class SampleDialog : public MenuScene {
public:
    static SampleDialog* create() {
        auto* dialog = new SampleDialog();
        return engine::autoreleasedOrNull(dialog, dialog->init());
    }
    bool init() override {
        if (mItems == nullptr) {
            mItems = engine::Array::create();
            mItems->retain();
            mItems->addObject(SceneItem::create(0, "continue", menu_selector(SampleDialog::onEntry)));
            mItems->addObject(SceneItem::create(1, "main.menu", menu_selector(SampleDialog::onEntry)));
        }
        if (!MenuScene::init()) {
            return false;
        }
        caption = initCaption("paused", 14);
        placeCaption(caption);
        tiled = TiledMenuItem<engine::MenuItemSprite>::create(SpriteUtility::initFromFile("pause.png", 2, 1),
                                                              Size(40, 40), this, menu_selector(SampleDialog::onEntry));
        engine::Menu* corner = engine::Menu::createWithItem(tiled);
        corner->setPosition(mBackground->getPosition().x + mBackground->getContentSize().width,
                            mBackground->getPosition().y + mBackground->getContentSize().height);
        addChild(corner);
        return true;
    }
    void onEntry(engine::Ref* /*sender*/) {}
    engine::Label* caption = nullptr;
    engine::MenuItem* tiled = nullptr;
};

int brightness(const Rgba& c) { return c.r + c.g + c.b; }

// Whether some pixel of the world rectangle is close to the colour (the text's own pixels).
bool showsColour(engine::backend::Platform& platform, const Rect& world, const engine::ColorRGB& colour) {
    for (int y = static_cast<int>(800 - world.getMaxY()); y < static_cast<int>(800 - world.getMinY()); ++y) {
        for (int x = static_cast<int>(world.getMinX()); x < static_cast<int>(world.getMaxX()); ++x) {
            const Rgba p = readPixel(platform, x, y);
            if (std::abs(p.r - colour.r) < 12 && std::abs(p.g - colour.g) < 12 && std::abs(p.b - colour.b) < 12) {
                return true;
            }
        }
    }
    return false;
}

Rect worldBox(const engine::Node* node) {
    const Point lower = node->convertToWorldSpace(Point(0, 0));
    const Point upper = node->convertToWorldSpace(Point(node->getContentSize().width, node->getContentSize().height));
    return {lower.x, lower.y, upper.x - lower.x, upper.y - lower.y};
}

}  // namespace

TEST(MenuScenePicture, ADialogOverTheDimmedBackdropReachesTheScreen) {
    OffscreenEngine offscreen = openOffscreenEngine(480, 800, 1.0f);
    ASSERT_NE(offscreen.platform, nullptr);
    engine::backend::Platform* platform = offscreen.platform.get();
    engine::RenderView::getInstance()->setFrameSize(480, 800);
    engine::Director* director = engine::Director::getInstance();
    director->setRenderView(engine::RenderView::getInstance());
    GlobalUtility::initialize();

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* background = engine::Sprite::create("main_menu_background.png");
    SpriteUtility::sizeSprite(background, Size(480, 800));
    scene->addChild(background, -1);
    Rectangle* backdrop = Rectangle::create(Rect(0, 0, 480, 800), engine::ColorRGBA{0, 0, 0, 0.5f});
    scene->addChild(backdrop, 0);
    SampleDialog* dialog = SampleDialog::create();
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 1);
    director->runWithScene(scene);

    // A point of the screen that only the background and the backdrop cover.
    const int openX = 240;
    const int openY = 60;
    backdrop->setVisible(false);
    director->drawScene();
    const int undimmed = brightness(readPixel(*platform, openX, openY));
    backdrop->setVisible(true);
    director->drawScene();
    const int dimmed = brightness(readPixel(*platform, openX, openY));
    EXPECT_NEAR(dimmed, undimmed / 2.0, 6) << "the backdrop halves the background";

    const char* chosen = std::getenv("CARD_RECALL_SAMPLES_DIR");
    const std::string folder = chosen != nullptr ? chosen : std::string(CARD_RECALL_BINARY_DIR) + "/samples";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(director->saveScreenshot(folder + "/menu-scene.png"));

    // The panel (384 x 288 at factor 1.5) is drawn over the backdrop, not dimmed by it.
    // A sized picture shows at its content size from its position (the dialog is at the origin).
    const Rect panel(dialog->getBackground()->getPosition(), dialog->getBackground()->getContentSize());
    EXPECT_EQ(panel, Rect(48, 286, 384, 288));
    EXPECT_NE(readPixel(*platform, 60, 800 - 300), readPixel(*platform, openX, openY));
    EXPECT_TRUE(showsColour(*platform, worldBox(dialog->caption), MenuScene::kCaptionColor)) << "the caption";
    for (engine::Node* entry : dialog->getMenu()->getChildren()) {
        EXPECT_TRUE(showsColour(*platform, worldBox(entry), MenuScene::kEntryColor)) << "entry " << entry->getTag();
    }
    const Rect tiled = worldBox(dialog->tiled);
    EXPECT_EQ(tiled, Rect(432 - 30, 574 - 30, 60, 60)) << "the tiled entry is centred on the panel's corner";
}
