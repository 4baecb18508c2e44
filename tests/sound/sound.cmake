mirax_add_test(test_sndplay ${CMAKE_CURRENT_LIST_DIR}/test_sndplay.cpp)
mirax_add_test(test_sound_mixer ${CMAKE_CURRENT_LIST_DIR}/test_sound_mixer.cpp ${CMAKE_CURRENT_LIST_DIR}/SoundFixtures.h)
mirax_add_test(test_sound_board ${CMAKE_CURRENT_LIST_DIR}/test_sound_board.cpp)
