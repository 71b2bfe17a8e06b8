#include "engine/backend/sdl/SdlMixer.h"
#include "engine/core/Log.h"

#include <atomic>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine::backend {
namespace {

// Set once the library is open: the audio device opens on a thread of its own.
std::atomic<const SdlMixer*> gMixer{nullptr};

#if defined(__EMSCRIPTEN__)
const SdlMixer* openMixer() {
    static const SdlMixer linked{
        &Mix_Init,      &Mix_Quit,       &Mix_OpenAudio,   &Mix_CloseAudio,       &Mix_QuerySpec,  &Mix_LoadWAV_RW,
        &Mix_FreeChunk, &Mix_LoadMUS,    &Mix_FreeMusic,   &Mix_PlayChannelTimed, &Mix_Playing,    &Mix_PlayMusic,
        &Mix_HaltMusic, &Mix_PauseMusic, &Mix_ResumeMusic, &Mix_PlayingMusic,     &Mix_PausedMusic};
    return &linked;
}
#else
// The library's name as the dynamic linker knows it: the one major version SDL_mixer 2 has.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

template <class Function>
bool find(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

const SdlMixer* openMixer() {
    // Never closed: its threads and its decoders' state live as long as the process.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        engine::logf("no %s, playing without sound: %s", kLibrary, why != nullptr ? why : "not found");
        return nullptr;
    }
    static SdlMixer table{};
    const bool all =
        find(library, "Mix_Init", table.init) && find(library, "Mix_Quit", table.quit) &&
        find(library, "Mix_OpenAudio", table.openAudio) && find(library, "Mix_CloseAudio", table.closeAudio) &&
        find(library, "Mix_QuerySpec", table.querySpec) && find(library, "Mix_LoadWAV_RW", table.loadWavRw) &&
        find(library, "Mix_FreeChunk", table.freeChunk) && find(library, "Mix_LoadMUS", table.loadMusic) &&
        find(library, "Mix_FreeMusic", table.freeMusic) &&
        find(library, "Mix_PlayChannelTimed", table.playChannelTimed) && find(library, "Mix_Playing", table.playing) &&
        find(library, "Mix_PlayMusic", table.playMusic) && find(library, "Mix_HaltMusic", table.haltMusic) &&
        find(library, "Mix_PauseMusic", table.pauseMusic) && find(library, "Mix_ResumeMusic", table.resumeMusic) &&
        find(library, "Mix_PlayingMusic", table.playingMusic) && find(library, "Mix_PausedMusic", table.pausedMusic);
    if (!all) {
        engine::logf("%s lacks a function the game uses, playing without sound", kLibrary);
        return nullptr;
    }
    return &table;
}
#endif

}  // namespace

const SdlMixer* sdlMixer() {
    static const SdlMixer* const opened = [] {
        const SdlMixer* mixer = openMixer();
        gMixer.store(mixer);
        return mixer;
    }();
    return opened;
}

const SdlMixer* sdlMixerIfOpen() { return gMixer.load(); }

}  // namespace engine::backend
