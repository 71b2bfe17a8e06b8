#include "TestHooks.h"

#include <emscripten.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <typeinfo>

#include "common/SettingsManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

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

void appendNumber(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    out += text;
}
}  // namespace

namespace webtest {

void install() { gFrameTimes.clear(); }

void frameDone(double milliseconds) {
    gFrameTimes.push_back(milliseconds);
    if (gFrameTimes.size() > kFramesKept) {
        gFrameTimes.pop_front();
    }
}

}  // namespace webtest

// The answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* card_recall_test_state() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    const engine::Node* layer = nullptr;
    if (scene != nullptr && !scene->getChildren().empty()) {
        layer = scene->getChildren().front();
    }
    std::string out = "{\"layer\":\"" + className(layer) + "\"";
    out += ",\"drawnFrames\":" + std::to_string(director->getDrawnFrames());
    out += ",\"paused\":" + std::string(director->isPaused() ? "true" : "false");
    out += ",\"sound\":" + std::string(scene != nullptr && SettingsManager::prefsById(SettingsManager::kSoundSetting)
                                           ? "true"
                                           : "false");
    out += ",\"frameMs\":[";
    bool first = true;
    for (const double ms : gFrameTimes) {
        if (!first) {
            out += ',';
        }
        first = false;
        appendNumber(out, ms);
    }
    out += "]}";
    gAnswer = std::move(out);
    return gAnswer.c_str();
}
