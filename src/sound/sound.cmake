target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/mdlSndAPI.cpp ${CMAKE_CURRENT_LIST_DIR}/PlatformAudio.cpp)
