mirax_add_test(test_filestamp ${CMAKE_CURRENT_LIST_DIR}/test_filestamp.cpp)
