mirax_add_test(test_route_tables ${CMAKE_CURRENT_LIST_DIR}/test_route_tables.cpp)
mirax_add_test(test_route_document ${CMAKE_CURRENT_LIST_DIR}/test_route_document.cpp)
mirax_add_test(test_route_editor ${CMAKE_CURRENT_LIST_DIR}/test_route_editor.cpp)
