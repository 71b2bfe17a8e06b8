#pragma once
// SDL_mixer, reached through a table of its functions. On the desktop the library is opened only
// when sound is first wanted: with its decoders and synthesiser it brings some thirty libraries,
// which cost a tenth of the start-up when linked and about 2 MiB resident, and which a player
// with the sound off never needs. In a browser the table holds the linked functions.

#include <SDL_mixer.h>

namespace engine::backend {

struct SdlMixer {
    decltype(&::Mix_Init) init;
    decltype(&::Mix_Quit) quit;
    decltype(&::Mix_OpenAudio) openAudio;
    decltype(&::Mix_CloseAudio) closeAudio;
    decltype(&::Mix_QuerySpec) querySpec;
    decltype(&::Mix_LoadWAV_RW) loadWavRw;
    decltype(&::Mix_FreeChunk) freeChunk;
    decltype(&::Mix_LoadMUS) loadMusic;
    decltype(&::Mix_FreeMusic) freeMusic;
    decltype(&::Mix_PlayChannelTimed) playChannelTimed;
    decltype(&::Mix_Playing) playing;
    decltype(&::Mix_PlayMusic) playMusic;
    decltype(&::Mix_HaltMusic) haltMusic;
    decltype(&::Mix_PauseMusic) pauseMusic;
    decltype(&::Mix_ResumeMusic) resumeMusic;
    decltype(&::Mix_PlayingMusic) playingMusic;
    decltype(&::Mix_PausedMusic) pausedMusic;
};

// The table, the library opened on the first call (from any thread); null when it cannot be
// opened (said once: the game then plays mute).
const SdlMixer* sdlMixer();
// The table only if the library is open already: what was made with it is let go through it,
// and nothing is opened just to find that nothing was made.
const SdlMixer* sdlMixerIfOpen();

}  // namespace engine::backend
