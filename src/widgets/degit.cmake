target_sources(mirax_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DegitText.cpp)
target_sources(mirax_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Q_Degit.cpp ${CMAKE_CURRENT_LIST_DIR}/SevenSegment.cpp)
