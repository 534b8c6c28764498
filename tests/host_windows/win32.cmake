if(WIN32)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/win32 ${CMAKE_CURRENT_BINARY_DIR}/win32)
endif()
