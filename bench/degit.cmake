mirax_add_bench(bench_degit ${CMAKE_CURRENT_LIST_DIR}/bench_degit.cpp)
