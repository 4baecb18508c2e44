mirax_add_test(test_nested ${CMAKE_CURRENT_LIST_DIR}/test_nested.cpp)
