mirax_add_test(test_bigscreen ${CMAKE_CURRENT_LIST_DIR}/test_bigscreen.cpp)
mirax_add_test(test_keys ${CMAKE_CURRENT_LIST_DIR}/test_keys.cpp)
mirax_add_test(test_bigscreen_hidpi ${CMAKE_CURRENT_LIST_DIR}/test_bigscreen_hidpi.cpp)
