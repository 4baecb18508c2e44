# The built-in panel picture is drawn at build time, by the program's own drawing code,
# and linked into the program as pixels.
add_executable(draw_builtin_panel ${CMAKE_CURRENT_LIST_DIR}/draw_builtin_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PanelPicture.cpp ${CMAKE_CURRENT_LIST_DIR}/Fonts.cpp)
target_link_libraries(draw_builtin_panel PRIVATE mirax_core Qt6::Gui)
set(mirax_panel_pixels ${CMAKE_BINARY_DIR}/builtin-panel.rgb32)
set(mirax_panel_header ${CMAKE_BINARY_DIR}/builtin-panel.h)
add_custom_command(OUTPUT ${mirax_panel_pixels} ${mirax_panel_header}
  # A sanitizer build's leak report on the tool's exit is no failure of the picture.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:draw_builtin_panel> ${mirax_panel_pixels} ${mirax_panel_header}
  DEPENDS draw_builtin_panel
  COMMENT "Drawing the built-in panel picture"
  VERBATIM)
add_custom_target(mirax_builtin_panel_pixels DEPENDS ${mirax_panel_pixels} ${mirax_panel_header})
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BuiltInPanel.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/BuiltInPanel.cpp TARGET_DIRECTORY mirax_gui PROPERTIES
  OBJECT_DEPENDS "${mirax_panel_pixels};${mirax_panel_header}"
  COMPILE_DEFINITIONS "MIRAX_BUILTIN_PANEL_PIXELS=\"${mirax_panel_pixels}\";MIRAX_BUILTIN_PANEL_HEADER=\"${mirax_panel_header}\"")
add_dependencies(mirax_gui mirax_builtin_panel_pixels)
