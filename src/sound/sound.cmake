# MIDI is rendered with FluidSynth directly, so its soundfont is loaded once.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET GLOBAL fluidsynth)
target_sources(mirax_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mdlSndAPI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlatformAudio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlAudioDevice.cpp)
target_link_libraries(mirax_gui PRIVATE PkgConfig::FLUIDSYNTH)
