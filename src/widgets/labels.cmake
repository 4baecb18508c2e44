target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SeirikenLabels.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LabelColor.cpp)
