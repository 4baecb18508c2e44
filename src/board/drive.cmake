target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frmCtl_entry.cpp ${CMAKE_CURRENT_LIST_DIR}/frmCtl_route.cpp ${CMAKE_CURRENT_LIST_DIR}/frmCtl_step.cpp)
