mirax_add_test(test_cp932 ${CMAKE_CURRENT_LIST_DIR}/test_cp932.cpp)
mirax_add_test(test_clock ${CMAKE_CURRENT_LIST_DIR}/test_clock.cpp)
