mirax_add_bench(bench_board ${CMAKE_CURRENT_LIST_DIR}/bench_board.cpp)
