mirax_add_test(test_gtfs_route ${CMAKE_CURRENT_LIST_DIR}/test_gtfs_route.cpp)
mirax_add_test(test_route_files ${CMAKE_CURRENT_LIST_DIR}/test_route_files.cpp)
mirax_add_test(test_route_command ${CMAKE_CURRENT_LIST_DIR}/test_route_command.cpp)
# The installed command itself on the shipped example: a clean file exits 0.
add_test(NAME route_tool_check_example COMMAND miraxboard-route check ${CMAKE_SOURCE_DIR}/examples/57.hy3)
mirax_add_test(test_route_on_board ${CMAKE_CURRENT_LIST_DIR}/test_route_on_board.cpp)
target_include_directories(test_route_on_board PRIVATE ${CMAKE_SOURCE_DIR}/tests/sound)
