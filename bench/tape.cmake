mirax_add_bench(bench_tape ${CMAKE_CURRENT_LIST_DIR}/bench_tape.cpp)
