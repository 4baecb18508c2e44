mirax_add_bench(bench_board ${CMAKE_CURRENT_LIST_DIR}/bench_board.cpp)
target_compile_definitions(bench_board PRIVATE MIRAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_include_directories(bench_board PRIVATE ${CMAKE_SOURCE_DIR}/examples/tools)
