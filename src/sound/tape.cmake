target_sources(mirax_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TapeFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Wav.cpp)
target_sources(mirax_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mdlQ_Tape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlatformSpeech.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenJTalkEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechSettingsDialog.cpp)
