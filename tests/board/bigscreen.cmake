mirax_add_test(test_bigscreen ${CMAKE_CURRENT_LIST_DIR}/test_bigscreen.cpp)
mirax_add_test(test_keys ${CMAKE_CURRENT_LIST_DIR}/test_keys.cpp)
