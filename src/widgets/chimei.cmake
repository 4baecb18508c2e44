target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChimeiLayout.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChimeiCtl_C2.cpp)
