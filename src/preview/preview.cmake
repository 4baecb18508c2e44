target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SeirikenPreview.cpp ${CMAKE_CURRENT_LIST_DIR}/frmOption_plugin.cpp)
