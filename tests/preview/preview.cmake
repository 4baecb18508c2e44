mirax_add_test(test_ticket_plugin ${CMAKE_CURRENT_LIST_DIR}/test_ticket_plugin.cpp)
mirax_add_test(test_preview ${CMAKE_CURRENT_LIST_DIR}/test_preview.cpp)
