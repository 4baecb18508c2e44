target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileStamp.cpp)
