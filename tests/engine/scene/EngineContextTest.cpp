// The engine context: the singletons are its own while it lives, a second one meets nothing
// the first left but what was stored, and its end lets go of everything the platform made
// before the platform stops being current.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HostBridge.h"
#include "engine/services/Platform.h"
#include "engine/services/UserDefault.h"
#include "support/engine/FakePlatform.h"

namespace {
using engine::Director;
using engine::EngineContext;

// Counts its textures alive, so a test can see that they went before the platform did.
class CountingPlatform : public FakePlatform {
public:
    // Holds a reference to the platform's counter, so no texture may outlive the platform: its
    // destructor would write to an int that is gone.
    struct Counted : FakeTexture {
        Counted(int& alive, const std::string& name) : FakeTexture(name, 8, 8), mAlive(alive) { ++mAlive; }
        ~Counted() override { --mAlive; }
        int& mAlive;
    };
    // Makes a new counted texture on each call, so the counter also shows how often the cache went
    // to the platform while textures stay alive.
    std::unique_ptr<engine::backend::Texture> loadTexture(const std::string& path) override {
        return std::make_unique<Counted>(alive, path);
    }
    int alive = 0;
};
}  // namespace

TEST(EngineContext, ASecondContextStartsFromNothingTheFirstLeftButWhatWasStored) {
    // The platform stands outside the inner block, so its counter can be read after the first
    // context has ended and the second context can use it again.
    CountingPlatform platform;
    {
        EngineContext context(&platform);
        EXPECT_EQ(engine::currentPlatform(), &platform);
        EXPECT_EQ(EngineContext::current(), &context);
        engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
        Director* director = Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        // Creating the sprite loads its picture, which brings the platform's count to one.
        scene->addChild(engine::Sprite::create("back.png"));
        ASSERT_EQ(platform.alive, 1);
        director->runWithScene(scene);
        // From here on state is moved away from what a new context starts with: scale 2 and not 1,
        // paused, ended, and a frame of 320 x 480. Anything carried over would show in the checks
        // on the second context.
        director->setContentScaleFactor(2.0f);
        director->pause();
        director->end();
        // A frame is run between end and the check that the director has ended.
        director->mainLoop(1.0 / 60.0);
        ASSERT_TRUE(director->isEnded());
        engine::RenderView::getInstance()->setFrameSize(320.0f, 480.0f);
        engine::HostBridge::registerStaticMethod("a/Host", "m", "()V", [] { return engine::HostBridge::HostValue(); });
        engine::UserDefault::getInstance()->setStringForKey("kept", "yes");  // not flushed by hand
        ASSERT_GT(engine::TextureCache::getInstance()->size(), 0u);
    }
    EXPECT_EQ(platform.alive, 0) << "every texture of the platform went with the context";
    EXPECT_EQ(engine::currentPlatform(), nullptr);
    EXPECT_EQ(EngineContext::current(), nullptr);

    EngineContext second(&platform);
    Director* director = Director::getInstance();
    EXPECT_FALSE(director->isEnded());
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(engine::RenderView::getInstance()->getFrameSize(), engine::Size(480.0f, 800.0f));
    EXPECT_EQ(engine::TextureCache::getInstance()->size(), 0u);
    engine::HostBridge::MethodInfo method;
    EXPECT_FALSE(engine::HostBridge::getStaticMethodInfo(method, "a/Host", "m", "()V")) << "the host's methods went";
    // The value was never flushed by the test, so the first context must have written it out as it
    // ended.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("kept"), "yes") << "what was stored is read back";
}

TEST(EngineContext, KeepsWhatWasSetUpBeforeItAndDropsItAtItsEnd) {
    FakePlatform platform;
    // Set while no context exists. The one created next has to take over this files service and
    // not replace it.
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    {
        EngineContext context(&platform);
        EXPECT_EQ(engine::FileUtils::getInstance()->getAssetsRoot(), CARD_RECALL_ASSETS_DIR);
    }
    EXPECT_NE(engine::FileUtils::getInstance()->getAssetsRoot(), CARD_RECALL_ASSETS_DIR)
        << "a fresh files service after the context";
}

TEST(EngineContextDeathTest, TwoAtOnceAreRefused) {
    FakePlatform platform;
    EngineContext context(&platform);
    // The statement runs in a child process that is expected to die with this text in its error
    // output, so the context of the test itself is untouched.
    EXPECT_DEATH(EngineContext(nullptr), "a second engine context");
}
