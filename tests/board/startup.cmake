mirax_add_test(test_startup ${CMAKE_CURRENT_LIST_DIR}/test_startup.cpp)
