tavix_add_gtest(audio_ring_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/audio_ring_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_refill_test.cpp
  LIBS qorven_audio_ring)
