target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FareFile.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frmCtl_entry.cpp ${CMAKE_CURRENT_LIST_DIR}/frmCtl_route.cpp ${CMAKE_CURRENT_LIST_DIR}/frmCtl_step.cpp)

# Writes the sample route of examples/ (the committed 1.hy3 comes from it).
add_executable(make_sample_route ${CMAKE_SOURCE_DIR}/examples/tools/make_sample_route.cpp)
target_link_libraries(make_sample_route PRIVATE mirax_core)
target_include_directories(make_sample_route PRIVATE ${CMAKE_SOURCE_DIR}/examples/tools)

# The first settings for trying the sample route (scripts/run writes them once).
add_executable(make_sample_settings ${CMAKE_SOURCE_DIR}/examples/tools/make_sample_settings.cpp)
target_link_libraries(make_sample_settings PRIVATE mirax_gui)
target_include_directories(make_sample_settings PRIVATE ${CMAKE_SOURCE_DIR}/examples/tools)
set_target_properties(make_sample_settings PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
