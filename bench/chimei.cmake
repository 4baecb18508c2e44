mirax_add_bench(bench_chimei ${CMAKE_CURRENT_LIST_DIR}/bench_chimei.cpp)
