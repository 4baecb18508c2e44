target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frmCtl_backlight.cpp ${CMAKE_CURRENT_LIST_DIR}/Form1_labels.cpp)
