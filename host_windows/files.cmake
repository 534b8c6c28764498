# Files and volumes: the platform-free rules in both trees, the Win32 slots in
# the Windows tree.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/files ${CMAKE_CURRENT_BINARY_DIR}/files)
if(WIN32 AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/win32/files/CMakeLists.txt)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/win32/files ${CMAKE_CURRENT_BINARY_DIR}/win32_files)
endif()
# The files' entry of the DLL's subsystem list lives in the host's Win32 half.
if(TARGET qorven_win32 AND TARGET qorven_win32_files)
  target_sources(qorven_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/win32/files/files_host.cpp)
  target_link_libraries(qorven_win32 PUBLIC qorven_win32_files)
endif()
