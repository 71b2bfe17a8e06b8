#include "engine/scene/EngineContext.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HostBridge.h"
#include "engine/services/Platform.h"
#include "engine/services/UserDefault.h"

namespace engine {
namespace {
EngineContext* gCurrent = nullptr;
}  // namespace

EngineContext::EngineContext(backend::Platform* platform) {
    if (gCurrent != nullptr) {
        // Two at once would drop each other's services: a fault of the program, not of a player.
        std::fputs("engine: a second engine context while one is alive\n", stderr);
        std::abort();
    }
    gCurrent = this;
    setCurrentPlatform(platform);
    FileUtils::getInstance();
    UserDefault::getInstance();
    AudioEngine::getInstance();
    TextureCache::getInstance();
    SpriteFrameCache::getInstance();
    RenderView::getInstance();
    Director::getInstance();
}

EngineContext::~EngineContext() {
    // The slot is empty before the instance goes: whatever its destructor reaches is made anew.
    const auto drop = [](auto*& instance) {
        auto* gone = instance;
        instance = nullptr;
        delete gone;
    };
    if (Director::sInstance != nullptr) {
        Director::sInstance->purge();
        Director::sInstance->setNotificationNode(nullptr);
    }
    AutoreleasePool::getInstance()->drain();
    // Platform textures must go before the platform that made them.
    drop(SpriteFrameCache::sInstance);
    drop(TextureCache::sInstance);
    drop(AudioEngine::sInstance);
    if (UserDefault::sInstance != nullptr) {
        // Every change of a setting is flushed at once; this keeps whatever else is pending. A
        // store that cannot be written has already said so.
        static_cast<void>(UserDefault::sInstance->flush());
    }
    drop(UserDefault::sInstance);
    drop(FileUtils::sInstance);
    // The view first: a director made anew while the old one goes (a node released late asks
    // for one) then takes a fresh view, never the one dropped here.
    drop(RenderView::sInstance);
    drop(Director::sInstance);
    // What the nodes let go of while the director went.
    AutoreleasePool::getInstance()->drain();
    HostBridge::clearStaticMethods();
    setCurrentPlatform(nullptr);
    gCurrent = nullptr;
}

EngineContext* EngineContext::current() { return gCurrent; }

}  // namespace engine
