#pragma once
// One sound effect as the SDL backend keeps it: the file name at load time, the decoded samples
// from the first play on. Preloading every effect of the game then costs neither start-up time
// nor memory, and a file that does not decode is tried once and stays silent.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlSoundDevice.h"

#include <memory>
#include <string>

namespace engine::backend {

class SdlSound final : public Sound {
public:
    explicit SdlSound(std::string path) : mPath(std::move(path)) {}

    const std::string& path() const { return mPath; }
    // Expires with this sound: an effect waiting for the device holds it, not the sound.
    std::weak_ptr<const bool> aliveToken() const { return mAlive; }
    // The effect decoded for the device, decoding it now if this is the first call. Null when
    // the file does not decode (said once in the log).
    const DecodedSound* decodedFor(SoundDevice& device);

private:
    std::string mPath;
    std::unique_ptr<DecodedSound> mDecoded;
    bool mDecodeFailed = false;
    std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);
};

}  // namespace engine::backend
