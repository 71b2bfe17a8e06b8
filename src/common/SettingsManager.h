#pragma once
// The player's persistent on/off settings, kept in the engine's key-value store by setting id:
// sound (id 0, key "sound") and the first-run hints on the game screen (id 1, key "hints"),
// both on from the first launch; the game turns the hints off for good once a level is won.
// The service keeps no copy of a value: every read goes to the store, and every change is
// flushed at once so that it survives the end of the process.

namespace engine {
class Dictionary;
class String;
}  // namespace engine

class SettingsManager {
public:
    static constexpr int kSoundSetting = 0;
    static constexpr int kHintsSetting = 1;

    static SettingsManager* mSettingsManager;  // owned until the game's services stop
    // Setting id to the key's name in the store, as string objects.
    static engine::Dictionary* mSettings;  // retained until the game's services stop

    static void initialize();
    // Stores true under the setting's key unless a value is stored already. Does not flush.
    static void initPrefsById(int id);
    // False when nothing is stored, and for an id without a setting.
    static bool prefsById(int id);
    // Stores and flushes the value, but only for a setting that has a stored value already.
    static void setPrefsById(int id, bool value);
    // Null for an id without a setting.
    static engine::String* keyById(int id);

private:
    SettingsManager() = default;
    bool init();
};
