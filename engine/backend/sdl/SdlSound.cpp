#include "engine/backend/sdl/SdlSound.h"
#include "engine/core/Log.h"

#include <cstdio>

namespace engine::backend {

Mix_Chunk* SdlSound::decodedChunk() {
    if (mChunk == nullptr && !mDecodeFailed) {
        mChunk.reset(Mix_LoadWAV(mPath.c_str()));
        if (mChunk == nullptr) {
            mDecodeFailed = true;
            engine::logf("cannot decode sound %s: %s", mPath.c_str(), Mix_GetError());
        }
    }
    return mChunk.get();
}

}  // namespace engine::backend
