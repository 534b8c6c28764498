# The platform-free file rules: tables, modes, conversion, the handle table.
tavix_add_gtest(files_rules_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/files/drives_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/files_state_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/fs_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/wide_path_test.cpp
  LIBS qorven_files)
