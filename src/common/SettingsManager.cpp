#include "common/SettingsManager.h"

#include "contract/HostContract.h"
#include "engine/core/Dictionary.h"
#include "engine/core/String.h"
#include "engine/services/HostBridge.h"
#include "engine/services/UserDefault.h"

SettingsManager* SettingsManager::mSettingsManager = nullptr;
engine::Dictionary* SettingsManager::mSettings = nullptr;

namespace {
// A value counts as stored when its text is not empty; the store writes booleans as words.
bool isStored(const char* key) { return !engine::UserDefault::getInstance()->getStringForKey(key, "").empty(); }

// The host's answer; a host without the method asks for no change.
bool hostPrefersReducedMotion() {
    engine::HostBridge::MethodInfo method;
    return hostcontract::lookUp(method, hostcontract::kPrefersReducedMotion) &&
           engine::HostBridge::callStaticBooleanMethod(method);
}
}  // namespace

void SettingsManager::initialize() {
    if (mSettingsManager != nullptr) {
        return;
    }
    mSettingsManager = new SettingsManager();
    mSettingsManager->init();
}

bool SettingsManager::init() {
    mSettings = engine::Dictionary::create();
    mSettings->setObject(engine::String::create("sound"), kSoundSetting);
    mSettings->setObject(engine::String::create("hints"), kHintsSetting);
    mSettings->setObject(engine::String::create("reduce.motion"), kMotionSetting);
    mSettings->retain();
    for (const auto& entry : *mSettings) {
        initPrefsById(entry.first);
    }
    // A store that cannot be written keeps the setting in memory for this run; the game plays on.
    static_cast<void>(engine::UserDefault::getInstance()->flush());
    return true;
}

void SettingsManager::initPrefsById(int id) {
    const engine::String* key = keyById(id);
    if (key != nullptr && !isStored(key->getCString())) {
        engine::UserDefault::getInstance()->setBoolForKey(key->getCString(),
                                                          id == kMotionSetting ? hostPrefersReducedMotion() : true);
    }
}

bool SettingsManager::prefsById(int id) {
    const engine::String* key = keyById(id);
    return key != nullptr && engine::UserDefault::getInstance()->getBoolForKey(key->getCString(), false);
}

void SettingsManager::setPrefsById(int id, bool value) {
    const engine::String* key = keyById(id);
    if (key == nullptr || !isStored(key->getCString())) {
        return;
    }
    engine::UserDefault::getInstance()->setBoolForKey(key->getCString(), value);
    // As at start-up: a failed write keeps the value for this run.
    static_cast<void>(engine::UserDefault::getInstance()->flush());
}

engine::String* SettingsManager::keyById(int id) {
    if (mSettings == nullptr) {
        return nullptr;
    }
    return dynamic_cast<engine::String*>(mSettings->objectForKey(id));
}
