mirax_add_test(test_seiriken_labels ${CMAKE_CURRENT_LIST_DIR}/test_seiriken_labels.cpp)
mirax_add_test(test_file_exists ${CMAKE_CURRENT_LIST_DIR}/test_file_exists.cpp)
