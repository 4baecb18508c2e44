# Start-up of the real program against a bare Qt program of two windows (run by hand, under X).
find_package(X11 REQUIRED)
add_executable(bench_bare_two_windows ${CMAKE_CURRENT_LIST_DIR}/bench_bare_two_windows.cpp)
target_link_libraries(bench_bare_two_windows PRIVATE Qt6::Widgets)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE X11::X11)
target_compile_definitions(bench_startup PRIVATE
  MIRAX_APP="$<TARGET_FILE:miraxboard>"
  MIRAX_BARE_APP="$<TARGET_FILE:bench_bare_two_windows>"
  MIRAX_SAMPLE_SETTINGS_TOOL="$<TARGET_FILE:make_sample_settings>"
  MIRAX_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
add_dependencies(bench_startup miraxboard bench_bare_two_windows make_sample_settings)
