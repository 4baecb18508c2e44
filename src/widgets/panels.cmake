# Writes the lit panel pictures of examples/panels/ (the committed PNGs come from it).
add_executable(make_panel_pictures ${CMAKE_SOURCE_DIR}/examples/tools/make_panel_pictures.cpp)
target_link_libraries(make_panel_pictures PRIVATE mirax_gui)
