/*
 * Measures the window, converts layout lengths to points and shuffles arrays. initialize has to
 * run before the conversions and the screen getters, which read the one instance without testing
 * for it. A host's offer of a new window shape waits in gNewShape until takeNewShape succeeds and
 * measures the screen again.
 */
#include "common/GlobalUtility.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "contract/HostContract.h"
#include "engine/core/Array.h"
#include "engine/scene/Director.h"
#include "engine/services/HostBridge.h"

GlobalUtility* GlobalUtility::globalUtility = nullptr;

namespace {
bool gRandomSeeded = false;
std::function<bool()> gNewShape;
}  // namespace

void GlobalUtility::initialize() {
    if (globalUtility != nullptr) {
        return;
    }
    globalUtility = new GlobalUtility();
    globalUtility->initScreenSize();
    initByDeviceType();
}

void GlobalUtility::initScreenSize() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The shorter side becomes the width: a 960 by 640 window is kept as 640 by 960, which gives a
    // scale factor of 2.
    if (window.width < window.height) {
        mScreenSize = window;
    } else {
        mScreenSize = engine::Size(window.height, window.width);
    }
    mScaleFactor = mScreenSize.width / 320.0f;
}

void GlobalUtility::refreshScreenSize() {
    if (globalUtility != nullptr) {
        globalUtility->initScreenSize();
    }
}

void GlobalUtility::offerNewShape(std::function<bool()> take) { gNewShape = std::move(take); }

bool GlobalUtility::newShapeOffered() { return static_cast<bool>(gNewShape); }

bool GlobalUtility::takeNewShape() {
    // A copy: the host may offer again, or withdraw, while it takes this one.
    const std::function<bool()> take = gNewShape;
    if (!take || !take()) {
        return false;
    }
    gNewShape = nullptr;
    // Has to follow take, which fits the director to the new shape: the measuring reads the
    // director's window size.
    refreshScreenSize();
    return true;
}

void GlobalUtility::initByDeviceType() {
    engine::HostBridge::MethodInfo method;
    // Without this host method the banner height stays 0.
    if (hostcontract::lookUp(method, hostcontract::kGetAdsHeight)) {
        globalUtility->mBannerHeight = engine::HostBridge::callStaticFloatMethod(method);
    }
}

float GlobalUtility::applyDimension(float value) { return value * globalUtility->mScaleFactor; }

engine::Size GlobalUtility::size(float width, float height) {
    // Both sides grow by the same factor: at a factor of 2, 40 by 30 becomes 80 by 60. The width
    // is a divisor, so it must not be zero.
    const float scaledWidth = width * globalUtility->mScaleFactor;
    return {scaledWidth, height * (scaledWidth / width)};
}

engine::Size GlobalUtility::sizeProp(const engine::Size& s) { return size(s.width, s.height); }

engine::Size GlobalUtility::resize(const engine::Size& content, const engine::Size& box) {
    // Fits the width first, then shrinks by height if that is too tall. For a box of 100 by 100,
    // content of 200 by 100 gives r = 2, e = 50 and so 100 by 50; content of 100 by 200 gives e =
    // 200, which is over, and so 50 by 100.
    const float r = content.width / box.width;
    const float e = content.height / r;
    if (e > box.height) {
        return {box.width / (e / box.height), box.height};
    }
    return {box.width, e};
}

engine::Size GlobalUtility::convertSize(const engine::Size& content, const engine::Size& box) {
    return resize(content, box);
}

engine::Point GlobalUtility::position(engine::Point& point) {
    return engine::Director::getInstance()->convertToGL(point);
}

void GlobalUtility::shuffle(engine::Array* array) {
    if (array == nullptr || array->count() < 2) {
        return;
    }
    // Seeded once per process: time counts whole seconds, so seeding at each call would repeat the
    // same numbers for shuffles within one second.
    if (!gRandomSeeded) {
        gRandomSeeded = true;
        srandom(static_cast<unsigned>(time(nullptr)));
    }
    const std::size_t n = array->count();
    for (std::size_t i = 0; i < n; ++i) {
        const long r = random();
        // n is at least 2 here, so the divisor is never zero. j lies between 1 and n - 1: with n =
        // 5, r = 10 gives 1 + 10 % 4 = 3.
        const std::size_t j = 1 + static_cast<std::size_t>(r) % (n - 1);
        if (j != i) {
            array->exchangeObjectAtIndex(i, j);
        }
    }
}

engine::Size& GlobalUtility::screenSize() { return globalUtility->mScreenSize; }
float GlobalUtility::screenWidth() { return globalUtility->mScreenSize.width; }
float GlobalUtility::screenHeight() { return globalUtility->mScreenSize.height; }
float GlobalUtility::heightAds() { return globalUtility->mBannerHeight; }
