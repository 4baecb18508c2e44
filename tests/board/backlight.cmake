mirax_add_test(test_backlight ${CMAKE_CURRENT_LIST_DIR}/test_backlight.cpp)
mirax_add_test(test_seiriken_num_set ${CMAKE_CURRENT_LIST_DIR}/test_seiriken_num_set.cpp)
mirax_add_test(test_degit_dblclick ${CMAKE_CURRENT_LIST_DIR}/test_degit_dblclick.cpp)
