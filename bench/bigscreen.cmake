mirax_add_bench(bench_bigscreen ${CMAKE_CURRENT_LIST_DIR}/bench_bigscreen.cpp)
