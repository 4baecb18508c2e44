mirax_add_bench(bench_route ${CMAKE_CURRENT_LIST_DIR}/bench_route.cpp)
target_include_directories(bench_route PRIVATE ${CMAKE_SOURCE_DIR}/tests/route)
