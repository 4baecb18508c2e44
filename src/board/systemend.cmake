target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SystemEnd.cpp)
