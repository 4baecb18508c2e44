# The route editor window and the models it edits.
target_sources(mirax_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TableText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FareFill.cpp)
target_sources(mirax_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EditTableModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteDocument.cpp)
target_sources(mirax_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RouteEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteEditor_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteEditor_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteEditor_import.cpp)
