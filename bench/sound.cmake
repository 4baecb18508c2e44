mirax_add_bench(bench_sound ${CMAKE_CURRENT_LIST_DIR}/bench_sound.cpp)
