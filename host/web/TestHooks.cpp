#include "TestHooks.h"

#include <emscripten.h>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <typeinfo>

#include "cards/GameCard.h"
#include "common/LocalizedString.h"
#include "common/SettingsManager.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/menus/MenuItem.h"
#include "engine/menus/MenuItemToggle.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "levels/Level.h"

namespace {
// The last few seconds of frames: enough to see the cost of one busy moment.
constexpr std::size_t kFramesKept = 600;
std::deque<double> gFrameTimes;
std::string gAnswer;

std::string className(const engine::Node* node) {
    if (node == nullptr) {
        return "";
    }
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name != nullptr ? name : typeid(*node).name();
    std::free(name);
    return result;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The node's box on screen, in points from the top-left corner, as a page measures.
std::string screenBox(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Point a = node->convertToWorldSpace(engine::Point(0, 0));
    const engine::Point b = node->convertToWorldSpace(engine::Point(size.width, size.height));
    const float height = engine::Director::getInstance()->getWinSize().height;
    const float left = std::min(a.x, b.x);
    const float top = height - std::max(a.y, b.y);
    return "\"x\":" + number(left) + ",\"y\":" + number(top) + ",\"w\":" + number(std::abs(b.x - a.x)) +
           ",\"h\":" + number(std::abs(b.y - a.y));
}

// The first text below the node, for telling menu entries apart.
std::string firstText(const engine::Node* node) {
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        return label->getString();
    }
    for (const engine::Node* child : node->getChildren()) {
        std::string text = firstText(child);
        if (!text.empty()) {
            return text;
        }
    }
    return "";
}

void add(std::string& list, const std::string& entry) {
    list += list.empty() ? "" : ",";
    list += entry;
}

// A card's touch box is in world points already (its touch areas compare it with touches).
std::string cardEntry(GameCard* card) {
    const engine::Rect box = card->rect();
    const float height = engine::Director::getInstance()->getWinSize().height;
    return "{\"face\":" + quoted(card->getTop()) + ",\"up\":" + (card->isTurnedUp() ? "true" : "false") +
           ",\"turning\":" + (card->isRotating() ? "true" : "false") + ",\"x\":" + number(box.origin.x) +
           ",\"y\":" + number(height - box.origin.y - box.size.height) + ",\"w\":" + number(box.size.width) +
           ",\"h\":" + number(box.size.height) + "}";
}

std::string cardList(engine::Array* cards) {
    std::string list;
    for (std::size_t i = 0; cards != nullptr && i < cards->count(); ++i) {
        if (auto* card = dynamic_cast<GameCard*>(cards->objectAtIndex(i))) {
            add(list, cardEntry(card));
        }
    }
    return list;
}

struct Walk {
    std::string items;
};

// Every menu entry and card on screen: what a player could see and tap.
void walk(engine::Node* node, Walk& out) {
    if (!node->isVisible()) {
        return;
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        const auto* toggle = dynamic_cast<const engine::MenuItemToggle*>(item);
        add(out.items, "{\"kind\":" + quoted(className(item)) + ",\"text\":" + quoted(firstText(item)) +
                           ",\"enabled\":" + (item->isEnabled() ? "true" : "false") +
                           (toggle != nullptr ? ",\"selected\":" + std::to_string(toggle->getSelectedIndex()) : "") +
                           "," + screenBox(item) + "}");
    }
    for (engine::Node* child : node->getChildren()) {
        walk(child, out);
    }
}
}  // namespace

namespace webtest {

void install() { gFrameTimes.clear(); }

// clang-format off
EM_JS(void, card_recall_finish_frame, (), {
    if (!Module.cardRecallFinishFrames) {
        return;
    }
    var gl = Module.canvas.getContext("webgl2") || Module.canvas.getContext("webgl");
    if (gl) {
        var pixel = new Uint8Array(4);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    }
});
// clang-format on

void finishFrame() { card_recall_finish_frame(); }

void frameDone(double milliseconds) {
    gFrameTimes.push_back(milliseconds);
    if (gFrameTimes.size() > kFramesKept) {
        gFrameTimes.pop_front();
    }
}

}  // namespace webtest

// JSON about the running game; the answer stays valid until the next call. The task row is
// listed in its order, so a test can play the level as a player who remembered it would; the
// grid as the level holds it. Boxes are in points from the screen's top-left corner.
extern "C" EMSCRIPTEN_KEEPALIVE const char* card_recall_test_state() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    engine::Node* layer = scene != nullptr && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    auto* game = dynamic_cast<GameScene*>(layer);

    Walk found;
    std::string taskRow;
    std::string grid;
    if (game != nullptr) {
        taskRow = cardList(game->getTaskList());
        if (Level* played = game->getLevel()) {
            grid = cardList(played->getCards());
        }
    }
    if (scene != nullptr) {
        walk(scene, found);
    }

    const engine::Size win = director->getWinSize();
    std::string out = "{\"layer\":" + quoted(className(layer));
    out += ",\"win\":{\"w\":" + number(win.width) + ",\"h\":" + number(win.height) + "}";
    out += ",\"language\":" + quoted(currentLanguage());
    out += ",\"drawnFrames\":" + std::to_string(director->getDrawnFrames());
    out += std::string(",\"paused\":") + (director->isPaused() ? "true" : "false");
    out += std::string(",\"sound\":") +
           (scene != nullptr && SettingsManager::prefsById(SettingsManager::kSoundSetting) ? "true" : "false");
    out += ",\"status\":" + (game != nullptr ? std::to_string(static_cast<int>(game->getGameStatus())) : "null");
    // The level played, counted from 1.
    Level* level = game != nullptr ? game->getLevel() : nullptr;
    out += ",\"level\":" + (level != nullptr ? std::to_string(level->getId() + 1) : "null");
    out += ",\"taskRow\":[" + taskRow + "]";
    out += ",\"items\":[" + found.items + "]";
    out += ",\"grid\":[" + grid + "]";
    // What the host shows above every scene (its leaderboard), by class, while it is visible.
    std::string overlays;
    if (const engine::Node* top = director->getNotificationNode(); top != nullptr && top->isVisible()) {
        for (const engine::Node* child : top->getChildren()) {
            if (child->isVisible()) {
                add(overlays, quoted(className(child)));
            }
        }
    }
    out += ",\"overlays\":[" + overlays + "]";
    out += ",\"frameMs\":[";
    bool first = true;
    for (const double ms : gFrameTimes) {
        out += first ? "" : ",";
        first = false;
        out += number(ms);
    }
    out += "]}";
    gAnswer = std::move(out);
    return gAnswer.c_str();
}

// Starts the running game scene's challenge level of that 0-based id, in its preview, as the
// level-complete dialog's "Next level" would; false when no game scene runs. Clears the frame
// times, so what follows is measured on its own.
extern "C" EMSCRIPTEN_KEEPALIVE int card_recall_test_start_level(unsigned id) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* game = scene != nullptr && !scene->getChildren().empty()
                     ? dynamic_cast<GameScene*>(scene->getChildren().front())
                     : nullptr;
    if (game == nullptr) {
        return 0;
    }
    game->setNextLevelId(id);
    game->startLevel();
    gFrameTimes.clear();
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void card_recall_test_clear_frames() { gFrameTimes.clear(); }
