mirax_add_test(test_regular_file ${CMAKE_CURRENT_LIST_DIR}/test_regular_file.cpp)
