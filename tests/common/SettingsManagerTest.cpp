#include <gtest/gtest.h>

#include <optional>

#include "common/SettingsManager.h"
#include "contract/HostContract.h"
#include "engine/core/String.h"
#include "engine/scene/EngineContext.h"
#include "engine/services/HostBridge.h"
#include "engine/services/UserDefault.h"
#include "support/engine/FakePlatform.h"

namespace {

// The store lives in the per-user folder of this test's process; a second UserDefault on the
// same file sees only what was flushed, as the next launch of the game would.
class SettingsManagerTest : public testing::Test {
protected:
    std::string storePath() { return engine::UserDefault::getInstance()->getFilePath(); }
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
};

}  // namespace

TEST_F(SettingsManagerTest, AFirstLaunchSwitchesSoundAndHintsOnAndWritesThemDown) {
    ASSERT_FALSE(storePath().empty()) << "the store needs a file for this test";
    SettingsManager::initialize();
    EXPECT_STREQ(SettingsManager::keyById(SettingsManager::kSoundSetting)->getCString(), "sound");
    EXPECT_STREQ(SettingsManager::keyById(SettingsManager::kHintsSetting)->getCString(), "hints");
    EXPECT_TRUE(SettingsManager::prefsById(SettingsManager::kSoundSetting));
    EXPECT_TRUE(SettingsManager::prefsById(SettingsManager::kHintsSetting));
    engine::UserDefault nextLaunch(storePath());
    EXPECT_EQ(nextLaunch.getStringForKey("sound", ""), "true");
    EXPECT_EQ(nextLaunch.getStringForKey("hints", ""), "true");
}

TEST_F(SettingsManagerTest, ALaunchAfterSoundWasSwitchedOffKeepsItOff) {
    {
        engine::UserDefault earlierLaunch(storePath());
        earlierLaunch.setBoolForKey("sound", false);
        ASSERT_TRUE(earlierLaunch.flush());
    }
    SettingsManager::initialize();
    EXPECT_FALSE(SettingsManager::prefsById(0));
    EXPECT_EQ(engine::UserDefault(storePath()).getStringForKey("sound", ""), "false");
}

TEST_F(SettingsManagerTest, EveryChangeIsFlushedAtOnce) {
    SettingsManager::initialize();
    SettingsManager::setPrefsById(0, false);
    EXPECT_FALSE(SettingsManager::prefsById(0));
    EXPECT_FALSE(engine::UserDefault(storePath()).getBoolForKey("sound", true));
    SettingsManager::setPrefsById(0, !SettingsManager::prefsById(0));
    EXPECT_TRUE(engine::UserDefault(storePath()).getBoolForKey("sound", false));
}

TEST_F(SettingsManagerTest, ASettingWithoutAStoredValueIsLeftAlone) {
    SettingsManager::initialize();
    engine::UserDefault::getInstance()->setStringForKey("sound", "");
    SettingsManager::setPrefsById(0, true);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("sound", "unset"), "");
    EXPECT_FALSE(SettingsManager::prefsById(0));
}

TEST_F(SettingsManagerTest, UnknownIdsAndASecondInitializeChangeNothing) {
    SettingsManager::initialize();
    SettingsManager::setPrefsById(0, false);
    SettingsManager::initialize();
    EXPECT_FALSE(SettingsManager::prefsById(0)) << "a second initialize does not switch sound back on";
    EXPECT_EQ(SettingsManager::keyById(7), nullptr);
    EXPECT_FALSE(SettingsManager::prefsById(7));
    SettingsManager::setPrefsById(7, true);
    SettingsManager::initPrefsById(7);
}

// Calm motion starts as the host's system asks, is written down at once, and from then on is
// the player's: the host's answer never overrides a stored value.
TEST_F(SettingsManagerTest, CalmMotionStartsAsTheHostAsksAndIsKeptAcrossLaunches) {
    struct Case {
        const char* what;
        std::optional<bool> hostAsks;  // nullopt: a host without the method
        std::optional<bool> stored;    // what an earlier launch wrote down
        bool expected;
    };
    const Case cases[] = {
        {"no host method, first launch", std::nullopt, std::nullopt, false},
        {"the host asks for calm, first launch", true, std::nullopt, true},
        {"the host asks for none, first launch", false, std::nullopt, false},
        {"the player switched it off on a system that asks for calm", true, false, false},
        {"the player switched it on", std::nullopt, true, true},
    };
    SettingsManager::initialize();
    ASSERT_STREQ(SettingsManager::keyById(SettingsManager::kMotionSetting)->getCString(), "reduce.motion");
    for (const Case& c : cases) {
        engine::HostBridge::clearStaticMethods();
        if (c.hostAsks) {
            hostcontract::registerHostMethod(hostcontract::kPrefersReducedMotion,
                                             [asks = *c.hostAsks] { return engine::HostBridge::HostValue(asks); });
        }
        // What the store holds as the game starts: nothing on a first launch.
        engine::UserDefault::getInstance()->setStringForKey("reduce.motion",
                                                            c.stored ? (*c.stored ? "true" : "false") : "");
        SettingsManager::initPrefsById(SettingsManager::kMotionSetting);
        EXPECT_EQ(SettingsManager::reducedMotion(), c.expected) << c.what;
        static_cast<void>(engine::UserDefault::getInstance()->flush());
        EXPECT_EQ(engine::UserDefault(storePath()).getBoolForKey("reduce.motion", !c.expected), c.expected)
            << c.what << ": written down for the next launch";
    }
    engine::HostBridge::clearStaticMethods();
    SettingsManager::setPrefsById(SettingsManager::kMotionSetting, false);
    EXPECT_FALSE(engine::UserDefault(storePath()).getBoolForKey("reduce.motion", true)) << "a switch is flushed";
}
