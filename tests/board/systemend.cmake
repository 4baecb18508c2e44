mirax_add_test(test_system_end ${CMAKE_CURRENT_LIST_DIR}/test_system_end.cpp)
