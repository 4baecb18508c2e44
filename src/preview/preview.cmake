target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TicketPlugin.cpp ${CMAKE_CURRENT_LIST_DIR}/Codabar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlgProperties.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SeirikenPreview.cpp ${CMAKE_CURRENT_LIST_DIR}/frmOption_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TicketRenderer.cpp)
