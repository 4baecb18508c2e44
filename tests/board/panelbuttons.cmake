mirax_add_test(test_panel_buttons ${CMAKE_CURRENT_LIST_DIR}/test_panel_buttons.cpp)
