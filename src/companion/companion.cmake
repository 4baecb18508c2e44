target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Cp932.cpp ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OsInfo.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Services.cpp ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtCompanion.cpp)
