#include "engine/backend/sdl/SdlSound.h"
#include "engine/core/Log.h"

#include <cstdio>

namespace engine::backend {

Mix_Chunk* SdlSound::decodedChunk() {
    const SdlMixer* mixer = sdlMixer();
    if (mChunk == nullptr && !mDecodeFailed && mixer != nullptr) {
        mChunk.reset(mixer->loadWavRw(SDL_RWFromFile(mPath.c_str(), "rb"), 1));
        if (mChunk == nullptr) {
            mDecodeFailed = true;
            engine::logf("cannot decode sound %s: %s", mPath.c_str(), SDL_GetError());
        }
    }
    return mChunk.get();
}

}  // namespace engine::backend
