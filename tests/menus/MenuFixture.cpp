/*
 * Drives the menu tests through the director, as a running game would be. A layer is placed in a
 * scene and run, and touches or the back key go into the director's event queue and take effect
 * when the main loop is stepped. runDelegate hands the menus to its layer before running it, and
 * tapNode finds a node's middle through worldRect and passes it to tap.
 */
#include "MenuFixture.h"

#include "engine/graphics/Label.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menus/MenuManager.h"

CountingDelegate* CountingDelegate::create() {
    auto* layer = new CountingDelegate();
    return engine::autoreleasedOrNull(layer, layer->init());
}

bool CountingDelegate::init() {
    if (!SceneDelegate::init()) {
        return false;
    }
    // The same constant serves as z-order and tag; overlay() looks the node up by tag 4, so the
    // two must agree.
    addChild(engine::Node::create(), MenuManager::kOverlayTag, MenuManager::kOverlayTag);
    return true;
}

void MenuFixture::runLayer(engine::Node* layer) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
        // The replacement is carried out by a frame, so one is stepped here and callers find the
        // new scene entered.
        director->mainLoop(1.0 / 60.0);
    }
}

CountingDelegate* MenuFixture::runDelegate() {
    CountingDelegate* layer = CountingDelegate::create();
    MenuManager::initialize(layer);
    runLayer(layer);
    return layer;
}

void MenuFixture::tap(const engine::Point& point) {
    engine::Director* director = engine::Director::getInstance();
    const float height = director->getWinSize().height;
    engine::backend::Event event;
    event.type = engine::backend::Event::Type::TouchBegan;
    event.x = point.x;
    // Events count y down from the top of the window, world points up from the bottom: in an 800
    // high window world y 10 becomes 790.
    event.y = height - point.y;
    director->queueEvent(event);
    director->mainLoop(1.0 / 60.0);
    // The event is reused, so the release lands on the same point as the press.
    event.type = engine::backend::Event::Type::TouchEnded;
    director->queueEvent(event);
    director->mainLoop(1.0 / 60.0);
}

engine::Rect MenuFixture::worldRect(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Point origin = node->convertToWorldSpace(engine::Point(0.0f, 0.0f));
    // Converting both corners carries the scale of the node and its parents into the size; the
    // result assumes nothing is rotated.
    const engine::Point corner = node->convertToWorldSpace(engine::Point(size.width, size.height));
    return engine::Rect(origin.x, origin.y, corner.x - origin.x, corner.y - origin.y);
}

void MenuFixture::tapNode(const engine::Node* node) {
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_NE(node, nullptr);
    const engine::Rect rect = worldRect(node);
    tap(engine::Point(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f));
}

void MenuFixture::backKey() {
    engine::Director* director = engine::Director::getInstance();
    engine::backend::Event event;
    event.type = engine::backend::Event::Type::BackKey;
    director->queueEvent(event);
    director->mainLoop(1.0 / 60.0);
}

std::vector<std::string> MenuFixture::entryTexts(const engine::Menu* menu) {
    std::vector<std::string> texts;
    if (menu == nullptr) {
        return texts;
    }
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItemLabel*>(child);
        auto* label = item != nullptr ? dynamic_cast<engine::Label*>(item->getLabel()) : nullptr;
        // An entry without a text label adds an empty string, so indexes keep matching the child
        // order.
        texts.push_back(label != nullptr ? label->getString() : "");
    }
    return texts;
}
