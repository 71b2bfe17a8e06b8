/*
 * Maps small integer ids to sound files and plays them through the shared audio engine. initialize
 * has to run first; until then a lookup finds no file and nothing starts. Effects check the stored
 * sound setting on each call, while starting and pausing the music leave that check to
 * updateBackgroundMusic.
 */
#include "common/SoundManager.h"

#include <climits>

#include "common/SettingsManager.h"
#include "engine/core/Dictionary.h"
#include "engine/core/String.h"
#include "engine/services/AudioEngine.h"

engine::Dictionary* SoundManager::mSounds = nullptr;
bool SoundManager::mIsPlaying = false;

void SoundManager::initialize() {
    if (mSounds != nullptr) {
        return;
    }
    mSounds = engine::Dictionary::create();
    const char* const files[] = {"mfx/found.mp3",     "mfx/levelcomplete.mp3", "mfx/levelstart.mp3",
                                 "mfx/presscard.mp3", "mfx/pressbutton.mp3",   "mfx/music.mp3"};
    // Ids follow the order of the array, which therefore has to match the constants in the header:
    // "mfx/presscard.mp3" stands fourth and gets 3, kPressCard.
    int id = 0;
    for (const char* file : files) {
        mSounds->setObject(engine::String::create(file), id++);
    }
    mSounds->retain();
    // The dictionary is ordered by key, so this is id order.
    for (const auto& entry : *mSounds) {
        engine::AudioEngine::getInstance()->preloadEffect(static_cast<engine::String*>(entry.second)->getCString());
    }
}

const char* SoundManager::fileById(unsigned id) {
    // The dictionary is keyed by int, so an id that would not fit is refused before the cast.
    if (mSounds == nullptr || id > static_cast<unsigned>(INT_MAX)) {
        return nullptr;
    }
    const auto* file = dynamic_cast<const engine::String*>(mSounds->objectForKey(static_cast<int>(id)));
    return file != nullptr ? file->getCString() : nullptr;
}

void SoundManager::playSound(unsigned id) {
    if (!SettingsManager::prefsById(SettingsManager::kSoundSetting)) {
        return;
    }
    if (const char* file = fileById(id)) {
        engine::AudioEngine::getInstance()->playEffect(file);
    }
}

void SoundManager::press() { playSound(kPressButton); }

void SoundManager::playBackgroundMusic() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) {
        return;
    }
    // Stays true through a pause, so a silent engine with this flag set means a track to resume,
    // not one to start.
    if (mIsPlaying) {
        audio->resumeBackgroundMusic();
        return;
    }
    if (const char* file = fileById(kMusic)) {
        audio->playBackgroundMusic(file, true);
        mIsPlaying = true;
    }
}

void SoundManager::pauseBackgroundMusic() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) {
        audio->pauseBackgroundMusic();
    }
}

void SoundManager::updateBackgroundMusic() {
    if (SettingsManager::prefsById(SettingsManager::kSoundSetting)) {
        playBackgroundMusic();
    } else {
        pauseBackgroundMusic();
    }
}
