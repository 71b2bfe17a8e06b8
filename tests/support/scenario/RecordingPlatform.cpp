/*
 * Wraps each loaded sound together with its path, so that playing it can be counted per file
 * before the inner platform plays the real sound. Music starts are counted only when the inner
 * platform reports success.
 */
#include "support/scenario/RecordingPlatform.h"

namespace {
class RecordedSound : public engine::backend::Sound {
public:
    RecordedSound(std::unique_ptr<engine::backend::Sound> inner, std::string path)
        : mInner(std::move(inner)), mPath(std::move(path)) {}
    engine::backend::Sound& inner() { return *mInner; }
    const std::string& path() const { return mPath; }

private:
    std::unique_ptr<engine::backend::Sound> mInner;
    std::string mPath;
};
}  // namespace

RecordingPlatform::RecordingPlatform(std::unique_ptr<engine::backend::Platform> inner) : mInner(std::move(inner)) {}

int RecordingPlatform::timesPlayed(const std::string& file) const {
    int count = 0;
    for (const auto& [path, times] : mTimesPlayed) {
        // The size test comes first because the subtraction would wrap for a path shorter than
        // file. It is a plain suffix match: "tap.wav" also counts "sounds/doubletap.wav".
        if (path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0) {
            count += times;
        }
    }
    return count;
}

std::unique_ptr<engine::backend::Sound> RecordingPlatform::loadSound(const std::string& path) {
    std::unique_ptr<engine::backend::Sound> sound = mInner->loadSound(path);
    if (sound == nullptr) {
        return nullptr;
    }
    return std::make_unique<RecordedSound>(std::move(sound), path);
}

void RecordingPlatform::playSound(engine::backend::Sound& sound) {
    // The cast is unchecked, so the sound must come from this object's loadSound.
    auto& recorded = static_cast<RecordedSound&>(sound);
    ++mTimesPlayed[recorded.path()];
    ++mSoundsPlayed;
    mInner->playSound(recorded.inner());
}

bool RecordingPlatform::playMusic(const std::string& path, bool loop) {
    const bool started = mInner->playMusic(path, loop);
    if (started) {
        ++mMusicStarts;
    }
    return started;
}
