/*
 * Decodes the effect through the device on first use, then lends out the samples it owns, or null.
 */
#include "engine/backend/sdl/SdlSound.h"

namespace engine::backend {

const DecodedSound* SdlSound::decodedFor(SoundDevice& device) {
    if (mDecoded == nullptr && !mDecodeFailed) {
        mDecoded = device.decode(mPath);
        mDecodeFailed = mDecoded == nullptr;
    }
    return mDecoded.get();
}

}  // namespace engine::backend
