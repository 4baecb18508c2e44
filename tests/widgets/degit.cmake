mirax_add_test(test_degit ${CMAKE_CURRENT_LIST_DIR}/test_degit.cpp ${CMAKE_CURRENT_LIST_DIR}/DegitFace.h)
mirax_add_test(test_sevensegment ${CMAKE_CURRENT_LIST_DIR}/test_sevensegment.cpp)
mirax_add_test(test_dlg100 ${CMAKE_CURRENT_LIST_DIR}/test_dlg100.cpp)
