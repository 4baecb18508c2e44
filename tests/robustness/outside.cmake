mirax_add_test(test_outside_files ${CMAKE_CURRENT_LIST_DIR}/test_outside_files.cpp)
