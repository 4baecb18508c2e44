target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ViewSettings.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BoardView.cpp ${CMAKE_CURRENT_LIST_DIR}/Form1_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmCtl_keys.cpp)
