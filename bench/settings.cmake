mirax_add_bench(bench_settings ${CMAKE_CURRENT_LIST_DIR}/bench_settings.cpp)
