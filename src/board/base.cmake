target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/App.cpp ${CMAKE_CURRENT_LIST_DIR}/DigitList.cpp ${CMAKE_CURRENT_LIST_DIR}/Form1.cpp ${CMAKE_CURRENT_LIST_DIR}/frmCtl.cpp)
