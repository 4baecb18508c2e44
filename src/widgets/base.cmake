target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileExists.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Fonts.cpp ${CMAKE_CURRENT_LIST_DIR}/PanelPicture.cpp ${CMAKE_CURRENT_LIST_DIR}/PictureBox.cpp ${CMAKE_CURRENT_LIST_DIR}/WindowShape.cpp)
