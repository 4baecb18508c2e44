mirax_add_test(test_fuzz_readers ${CMAKE_CURRENT_LIST_DIR}/test_fuzz_readers.cpp)
mirax_add_test(test_fuzz_board ${CMAKE_CURRENT_LIST_DIR}/test_fuzz_board.cpp)
