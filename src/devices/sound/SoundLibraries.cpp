#include "devices/sound/SoundLibraries.h"

#include <QDebug>
#include <dlfcn.h>

// The libraries' names as the build found them (their sonames).
#ifndef MIRAX_SDL_LIBRARY
#define MIRAX_SDL_LIBRARY "libSDL2-2.0.so.0"
#endif
#ifndef MIRAX_SDL_MIXER_LIBRARY
#define MIRAX_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif
#ifndef MIRAX_FLUIDSYNTH_LIBRARY
#define MIRAX_FLUIDSYNTH_LIBRARY "libfluidsynth.so.3"
#endif

namespace mirax::sound {
namespace {

void* open(const char* name) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) qWarning().noquote() << QStringLiteral("sound: %1").arg(QString::fromLocal8Bit(dlerror()));
    return handle;
}

template <typename Entry> bool find(void* handle, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(dlsym(handle, name));
    if (!entry) qWarning().noquote() << QStringLiteral("sound: no entry %1").arg(QLatin1String(name));
    return entry != nullptr;
}

#define MIRAX_FIND_ENTRY(name) ok = find(handle, #name, library.name) && ok;

const MixerLibrary* loadMixer() {
    static MixerLibrary library;
    // The mixer's own dependency on SDL names the same library: both handles share it.
    void* sdl = open(MIRAX_SDL_LIBRARY);
    void* mixer = sdl ? open(MIRAX_SDL_MIXER_LIBRARY) : nullptr;
    if (!mixer) return nullptr;
    bool ok = true;
    void* handle = sdl;
    MIRAX_SDL_ENTRIES(MIRAX_FIND_ENTRY)
    handle = mixer;
    MIRAX_MIXER_ENTRIES(MIRAX_FIND_ENTRY)
    return ok ? &library : nullptr;
}

const SynthLibrary* loadSynth() {
    static SynthLibrary library;
    void* handle = open(MIRAX_FLUIDSYNTH_LIBRARY);
    if (!handle) return nullptr;
    bool ok = true;
    MIRAX_FLUID_ENTRIES(MIRAX_FIND_ENTRY)
    // Looked up through FluidSynth's own dependencies: it is there only when FluidSynth uses it.
    library.omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_num_threads"));
    return ok ? &library : nullptr;
}

#undef MIRAX_FIND_ENTRY

} // namespace

const MixerLibrary* mixerLibrary() {
    static const MixerLibrary* const library = loadMixer();
    return library;
}

const SynthLibrary* synthLibrary() {
    static const SynthLibrary* const library = loadSynth();
    return library;
}

} // namespace mirax::sound
