#pragma once
// The real sound and speech devices of this machine, made once per run.
namespace mirax {

class AudioDevice;
class SpeechEngine;

// Runs `fn` on the audio device's own thread before it loads the sound libraries, off the
// start-up's path. Only a call before the first platformAudioDevice() counts.
void setBeforeAudioLoad(void (*fn)());
// The process's audio device (never null: silent when no device can be opened). Its libraries
// load at preparePlatformAudio() or at the first call that needs the mixer, whichever is first.
AudioDevice* platformAudioDevice();
// Lets the audio device load its libraries, open the mixer and load the soundfont, in the background.
void preparePlatformAudio();
// The process's speech engine (never null; unavailable when the engine is missing).
SpeechEngine* platformSpeechEngine();

} // namespace mirax
