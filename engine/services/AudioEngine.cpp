/*
 * Turns asset names into sound and music calls on the current platform. Effects pass through
 * platform(), which empties the cache when the platform has changed, and then effect(), which
 * finds or loads the sound. Music is not cached: its path is resolved again on each play.
 */
#include "engine/services/AudioEngine.h"

#include "engine/backend/Backend.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"

namespace engine {

AudioEngine* AudioEngine::sInstance = nullptr;

AudioEngine* AudioEngine::getInstance() {
    // Outside an engine context never destroyed: the effects belong to a platform that may be
    // gone by the time statics die.
    if (sInstance == nullptr) {
        sInstance = new AudioEngine();
    }
    return sInstance;
}

backend::Platform* AudioEngine::platform() {
    backend::Platform* current = currentPlatform();
    // The cached sounds were loaded by mEffectsPlatform, so none may reach another platform. Call
    // this before touching mEffects.
    if (current != mEffectsPlatform) {
        mEffects.clear();
        mEffectsPlatform = current;
    }
    return current;
}

// The cache keeps ownership: the pointer holds until the effect is unloaded or the platform
// changes. The key is the name as passed, so "a.wav" and "./a.wav" are separate entries.
backend::Sound* AudioEngine::effect(backend::Platform& target, const char* file) {
    if (file == nullptr) {
        return nullptr;
    }
    const auto found = mEffects.find(file);
    if (found != mEffects.end()) {
        return found->second.get();
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        return nullptr;
    }
    std::unique_ptr<backend::Sound> sound = target.loadSound(path);
    if (!sound) {
        return nullptr;  // not remembered: the file may appear later
    }
    return mEffects.emplace(file, std::move(sound)).first->second.get();
}

void AudioEngine::preloadEffect(const char* file) {
    if (backend::Platform* target = platform()) {
        effect(*target, file);
    }
}

void AudioEngine::playEffect(const char* file) {
    if (backend::Platform* target = platform()) {
        if (backend::Sound* sound = effect(*target, file)) {
            target->playSound(*sound);
        }
    }
}

void AudioEngine::unloadEffect(const char* file) {
    // Called only to drop sounds of an earlier platform; the erase below needs no platform.
    platform();
    if (file != nullptr) {
        mEffects.erase(file);
    }
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    backend::Platform* target = platform();
    if (target == nullptr || file == nullptr) {
        return;
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // A name that does not resolve leaves the current music as it was.
    if (!path.empty()) {
        target->playMusic(path, loop);
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Asks currentPlatform() directly, because platform() may clear the cache and so is not const.
    const backend::Platform* target = currentPlatform();
    return target != nullptr && target->isMusicPlaying();
}

void AudioEngine::pauseBackgroundMusic() {
    if (backend::Platform* target = platform()) {
        target->pauseMusic();
    }
}

void AudioEngine::resumeBackgroundMusic() {
    if (backend::Platform* target = platform()) {
        target->resumeMusic();
    }
}

void AudioEngine::stopBackgroundMusic() {
    if (backend::Platform* target = platform()) {
        target->stopMusic();
    }
}

}  // namespace engine
