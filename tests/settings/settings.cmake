mirax_add_test(test_SettingsRecord ${CMAKE_CURRENT_LIST_DIR}/test_SettingsRecord.cpp)
mirax_add_test(test_frmOption ${CMAKE_CURRENT_LIST_DIR}/test_frmOption.cpp)
mirax_add_test(test_settingsFile ${CMAKE_CURRENT_LIST_DIR}/test_settingsFile.cpp)
mirax_add_test(test_pickers ${CMAKE_CURRENT_LIST_DIR}/test_pickers.cpp)
