target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/mdlQ_Tape.cpp ${CMAKE_CURRENT_LIST_DIR}/PlatformSpeech.cpp)
