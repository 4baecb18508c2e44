mirax_add_test(test_chimei_layout ${CMAKE_CURRENT_LIST_DIR}/test_chimei_layout.cpp)
mirax_add_test(test_chimei ${CMAKE_CURRENT_LIST_DIR}/test_chimei.cpp)
