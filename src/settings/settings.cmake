target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SettingsRecord.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsLocation.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ColorButton.cpp ${CMAKE_CURRENT_LIST_DIR}/frmOption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmOption_settings.cpp ${CMAKE_CURRENT_LIST_DIR}/mdlIniIoEx.cpp)
