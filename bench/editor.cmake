mirax_add_bench(bench_editor ${CMAKE_CURRENT_LIST_DIR}/bench_editor.cpp)
