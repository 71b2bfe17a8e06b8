/*
 * Fills a table of SDL_mixer's functions once per process and hands out a pointer to it. On the
 * desktop each function is looked up by name in a library opened at run time; in a browser build
 * the linked addresses are used. The outcome, null included, is kept in a function static, and an
 * atomic copy lets other code ask for the table without causing the library to open.
 */
#include "engine/backend/sdl/SdlMixer.h"
#include "engine/core/Log.h"

#include <atomic>

#if !defined(__EMSCRIPTEN__)
#include "engine/core/LoadedLibrary.h"
#endif

namespace engine::backend {
namespace {

// Set once the library is open: the audio device opens on a thread of its own.
std::atomic<const SdlMixer*> gMixer{nullptr};

#if defined(__EMSCRIPTEN__)
const SdlMixer* openMixer() {
    // The entries are matched by position, so their order must follow the fields of the struct.
    static const SdlMixer linked{
        &Mix_Init,      &Mix_Quit,       &Mix_OpenAudio,   &Mix_CloseAudio,       &Mix_QuerySpec,  &Mix_LoadWAV_RW,
        &Mix_FreeChunk, &Mix_LoadMUS,    &Mix_FreeMusic,   &Mix_PlayChannelTimed, &Mix_Playing,    &Mix_PlayMusic,
        &Mix_HaltMusic, &Mix_PauseMusic, &Mix_ResumeMusic, &Mix_PlayingMusic,     &Mix_PausedMusic};
    return &linked;
}
#else
// The library's name as the dynamic linker knows it: the one major version SDL_mixer 2 has.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

const SdlMixer* openMixer() {
    // Its threads and its decoders' state live as long as the process.
    void* library = openLibraryForGood(kLibrary, "playing without sound");
    if (library == nullptr) {
        return nullptr;
    }
    // Static, because callers keep using the pointer long after this returns.
    static SdlMixer table{};
    // The chain stops at the first name that is not found and leaves the later fields null, so the
    // table is handed out only when every lookup succeeded.
    const bool all = findFunction(library, "Mix_Init", table.init) && findFunction(library, "Mix_Quit", table.quit) &&
                     findFunction(library, "Mix_OpenAudio", table.openAudio) &&
                     findFunction(library, "Mix_CloseAudio", table.closeAudio) &&
                     findFunction(library, "Mix_QuerySpec", table.querySpec) &&
                     findFunction(library, "Mix_LoadWAV_RW", table.loadWavRw) &&
                     findFunction(library, "Mix_FreeChunk", table.freeChunk) &&
                     findFunction(library, "Mix_LoadMUS", table.loadMusic) &&
                     findFunction(library, "Mix_FreeMusic", table.freeMusic) &&
                     findFunction(library, "Mix_PlayChannelTimed", table.playChannelTimed) &&
                     findFunction(library, "Mix_Playing", table.playing) &&
                     findFunction(library, "Mix_PlayMusic", table.playMusic) &&
                     findFunction(library, "Mix_HaltMusic", table.haltMusic) &&
                     findFunction(library, "Mix_PauseMusic", table.pauseMusic) &&
                     findFunction(library, "Mix_ResumeMusic", table.resumeMusic) &&
                     findFunction(library, "Mix_PlayingMusic", table.playingMusic) &&
                     findFunction(library, "Mix_PausedMusic", table.pausedMusic);
    if (!all) {
        engine::logf("%s lacks a function the game uses, playing without sound", kLibrary);
        return nullptr;
    }
    return &table;
}
#endif

}  // namespace

const SdlMixer* sdlMixer() {
    // The language runs this initialiser once and makes other threads wait for it, so two first
    // calls cannot both open the library. A failure is final too: null is kept and no second
    // attempt is made.
    static const SdlMixer* const opened = [] {
        const SdlMixer* mixer = openMixer();
        gMixer.store(mixer);
        return mixer;
    }();
    return opened;
}

// Does not wait: it gives null before the first opening, while one is still running, and after one
// that failed.
const SdlMixer* sdlMixerIfOpen() { return gMixer.load(); }

}  // namespace engine::backend
