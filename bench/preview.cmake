mirax_add_bench(bench_preview ${CMAKE_CURRENT_LIST_DIR}/bench_preview.cpp)
target_compile_definitions(bench_preview PRIVATE MIRAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
