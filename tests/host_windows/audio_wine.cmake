if(WIN32)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/audio_wine ${CMAKE_CURRENT_BINARY_DIR}/audio_wine)
endif()
