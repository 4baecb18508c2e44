#pragma once
// SDL, SDL_mixer and FluidSynth, loaded at run time by the sound device on its own
// thread. Linked into the program, they and the fifty-odd libraries they pull in (sound
// servers, decoders, the synthesizer's own dependencies) would be loaded and relocated
// before main, ahead of the first window; and a machine without them could not start
// the board at all, where now it runs silently.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

namespace mirax::sound {

#define MIRAX_SDL_ENTRIES(X)                                                                                 \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetHintWithPriority)                                                                               \
    X(SDL_ResetHint)                                                                                         \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_GetCurrentAudioDriver)                                                                             \
    X(SDL_GetAudioDeviceStatus)                                                                              \
    X(SDL_PauseAudioDevice)                                                                                  \
    X(SDL_LockAudioDevice)                                                                                   \
    X(SDL_UnlockAudioDevice)                                                                                 \
    X(SDL_RWFromConstMem)                                                                                    \
    X(SDL_malloc)                                                                                            \
    X(SDL_free)                                                                                              \
    X(SDL_Delay)                                                                                             \
    X(SDL_TLSCleanup)

#define MIRAX_MIXER_ENTRIES(X)                                                                               \
    X(Mix_OpenAudioDevice)                                                                                   \
    X(Mix_QuerySpec)                                                                                         \
    X(Mix_Init)                                                                                              \
    X(Mix_Quit)                                                                                              \
    X(Mix_CloseAudio)                                                                                        \
    X(Mix_SetSoundFonts)                                                                                     \
    X(Mix_AllocateChannels)                                                                                  \
    X(Mix_Volume)                                                                                            \
    X(Mix_ChannelFinished)                                                                                   \
    X(Mix_SetPostMix)                                                                                        \
    X(Mix_LoadWAV_RW)                                                                                        \
    X(Mix_QuickLoad_RAW)                                                                                     \
    X(Mix_FreeChunk)                                                                                         \
    X(Mix_PlayChannelTimed)                                                                                  \
    X(Mix_HaltChannel)                                                                                       \
    X(Mix_Playing)

#define MIRAX_FLUID_ENTRIES(X)                                                                               \
    X(fluid_set_log_function)                                                                                \
    X(new_fluid_settings)                                                                                    \
    X(delete_fluid_settings)                                                                                 \
    X(fluid_settings_setnum)                                                                                 \
    X(new_fluid_synth)                                                                                       \
    X(delete_fluid_synth)                                                                                    \
    X(fluid_synth_sfload)                                                                                    \
    X(fluid_synth_write_float)                                                                               \
    X(fluid_synth_system_reset)                                                                              \
    X(new_fluid_player)                                                                                      \
    X(delete_fluid_player)                                                                                   \
    X(fluid_player_add_mem)                                                                                  \
    X(fluid_player_play)                                                                                     \
    X(fluid_player_stop)                                                                                     \
    X(fluid_player_get_status)                                                                               \
    X(fluid_player_get_current_tick)                                                                         \
    X(fluid_player_get_total_ticks)

#define MIRAX_SOUND_ENTRY_MEMBER(name) decltype(&::name) name = nullptr;

// SDL and SDL_mixer: every entry the device uses, all present, or none.
struct MixerLibrary {
    MIRAX_SDL_ENTRIES(MIRAX_SOUND_ENTRY_MEMBER)
    MIRAX_MIXER_ENTRIES(MIRAX_SOUND_ENTRY_MEMBER)
};

struct SynthLibrary {
    MIRAX_FLUID_ENTRIES(MIRAX_SOUND_ENTRY_MEMBER)
    // From the OpenMP runtime FluidSynth may be built with; null when it is not.
    void (*omp_set_num_threads)(int) = nullptr;
};

#undef MIRAX_SOUND_ENTRY_MEMBER

// Loaded on the first call, once for the process, and never unloaded; null (and a
// warning once) when a library or one of its entries is missing.
const MixerLibrary* mixerLibrary();
const SynthLibrary* synthLibrary();

} // namespace mirax::sound
