#include "app/GameHost.h"

#include "app/GameApplication.h"
#include "app/GameServices.h"
#include "engine/core/Identity.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/RenderView.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

GameHost::GameHost() : mApplication(std::make_unique<GameApplication>()) {}

GameHost::~GameHost() {
    if (mContext == nullptr) {
        return;
    }
    finish();
    GameServices::stop();
    // The host's drawing over the game holds textures of the platform.
    mServices.reset();
    mContext.reset();
}

bool GameHost::open(engine::backend::Platform& platform, const Start& start) {
    if (mContext != nullptr) {
        return false;
    }
    if (!start.assetsRoot.empty()) {
        engine::FileUtils::getInstance()->setAssetsRoot(start.assetsRoot);
    }
    if (start.surface) {
        engine::backend::SurfaceConfig surface = *start.surface;
        if (surface.title.empty()) {
            surface.title = engine::identity().windowTitle;
        }
        if (!platform.openSurface(surface)) {
            return false;
        }
    }
    mPlatform = &platform;
    mContext = std::make_unique<engine::EngineContext>(&platform);
    return true;
}

bool GameHost::prepareView() {
    if (mContext == nullptr || mLaunched) {
        return false;
    }
    mLaunched = true;
    // Sizes in points, pictures and text in the surface's own pixels: sharp on dense screens.
    engine::RenderView::getInstance()->setFrameSize(static_cast<float>(mPlatform->pixelWidth()),
                                                    static_cast<float>(mPlatform->pixelHeight()));
    engine::Director* director = engine::Director::getInstance();
    director->setRenderView(engine::RenderView::getInstance());
    director->setContentScaleFactor(mPlatform->contentScale());
    return true;
}

bool GameHost::launch() {
    if (!prepareView() || !mApplication->run()) {
        return false;
    }
    if (mServices != nullptr) {
        mServices->attach(engine::Director::getInstance());
    }
    return true;
}

bool GameHost::startServices() {
    if (!prepareView()) {
        return false;
    }
    GameApplication::initUtils();
    if (mServices != nullptr) {
        mServices->attach(engine::Director::getInstance());
    }
    return true;
}

void GameHost::finish() {
    if (mContext == nullptr) {
        return;
    }
    engine::Director::getInstance()->purge();
    // Every change of a setting is flushed at once; this keeps whatever else is pending, a
    // write the host held back included. A store that cannot be written has already said so;
    // the game's end is the host's to report.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    static_cast<void>(store->releaseWrites());
    static_cast<void>(store->flush());
}

engine::Director* GameHost::director() const { return engine::Director::getInstance(); }
