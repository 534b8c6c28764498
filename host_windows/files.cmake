# Files and volumes: the platform-free rules in both trees, the Win32 slots in
# the Windows tree.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/files ${CMAKE_CURRENT_BINARY_DIR}/files)
if(WIN32 AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/win32/files/CMakeLists.txt)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/win32/files ${CMAKE_CURRENT_BINARY_DIR}/win32_files)
endif()
