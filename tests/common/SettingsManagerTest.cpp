/*
 * Checks that the sound and hints settings get defaults, survive a restart and are written out at
 * each change. SettingsManager works on the shared UserDefault, while the tests open a second
 * UserDefault on the same path to see what reached the file. The fixture builds platform and
 * engine context first; each test then calls SettingsManager::initialize before using a setting,
 * after preparing the stored state where it needs one.
 */
#include <gtest/gtest.h>

#include "common/SettingsManager.h"
#include "engine/core/String.h"
#include "engine/scene/EngineContext.h"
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
    // Without a path, the later reads through a second store would prove nothing.
    ASSERT_FALSE(storePath().empty()) << "the store needs a file for this test";
    SettingsManager::initialize();
    EXPECT_STREQ(SettingsManager::keyById(SettingsManager::kSoundSetting)->getCString(), "sound");
    EXPECT_STREQ(SettingsManager::keyById(SettingsManager::kHintsSetting)->getCString(), "hints");
    EXPECT_TRUE(SettingsManager::prefsById(SettingsManager::kSoundSetting));
    EXPECT_TRUE(SettingsManager::prefsById(SettingsManager::kHintsSetting));
    engine::UserDefault nextLaunch(storePath());
    // Booleans are stored as the words "true" and "false"; the empty fallback would show up if
    // nothing had been written.
    EXPECT_EQ(nextLaunch.getStringForKey("sound", ""), "true");
    EXPECT_EQ(nextLaunch.getStringForKey("hints", ""), "true");
}

TEST_F(SettingsManagerTest, ALaunchAfterSoundWasSwitchedOffKeepsItOff) {
    {
        // Writes and flushes before initialize runs, so the default must give way to a value
        // already stored.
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
    // The fallback is the opposite of the expected value, here and below, so a key absent from the
    // file fails the check.
    EXPECT_FALSE(engine::UserDefault(storePath()).getBoolForKey("sound", true));
    SettingsManager::setPrefsById(0, !SettingsManager::prefsById(0));
    EXPECT_TRUE(engine::UserDefault(storePath()).getBoolForKey("sound", false));
}

TEST_F(SettingsManagerTest, ASettingWithoutAStoredValueIsLeftAlone) {
    SettingsManager::initialize();
    engine::UserDefault::getInstance()->setStringForKey("sound", "");
    SettingsManager::setPrefsById(0, true);
    // The fallback "unset" does not come back, so the key still exists with its empty text and the
    // change to true was not stored.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("sound", "unset"), "");
    EXPECT_FALSE(SettingsManager::prefsById(0));
}

TEST_F(SettingsManagerTest, UnknownIdsAndASecondInitializeChangeNothing) {
    SettingsManager::initialize();
    SettingsManager::setPrefsById(0, false);
    // Defaults are for keys without a value; applying them again here would undo the player's
    // choice.
    SettingsManager::initialize();
    EXPECT_FALSE(SettingsManager::prefsById(0)) << "a second initialize does not switch sound back on";
    EXPECT_EQ(SettingsManager::keyById(7), nullptr);
    EXPECT_FALSE(SettingsManager::prefsById(7));
    SettingsManager::setPrefsById(7, true);
    // An id without a key must be harmless to write and to initialise; these last two calls pass
    // by returning.
    SettingsManager::initPrefsById(7);
}
