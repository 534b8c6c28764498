# The platform-free file rules: tables, modes, conversion, the handle table.
tavix_add_gtest(files_rules_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/files/drives_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/files_state_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/fs_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/volume_walk_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/wide_path_test.cpp
  LIBS qorven_files)

# The Win32 slots themselves, under Wine, each test in a directory of its own.
if(TARGET qorven_win32_files)
  set(WIN32_FILES_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/win32_files)
  tavix_add_gtest(files_win32_tests SOURCES
    ${WIN32_FILES_TEST_DIR}/file_slots_test.cpp
    ${WIN32_FILES_TEST_DIR}/files_fixture.cpp
    ${WIN32_FILES_TEST_DIR}/listing_test.cpp
    ${WIN32_FILES_TEST_DIR}/path_slots_test.cpp
    ${WIN32_FILES_TEST_DIR}/report_capture.cpp
    LIBS qorven_win32_files)
  target_include_directories(files_win32_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/files)
endif()

# A drive set laid out in a prefix of its own, seen by the volume walk.
if(TARGET qorven_win32_files)
  add_executable(drive_probe ${WIN32_FILES_TEST_DIR}/drive_probe.cpp)
  target_link_libraries(drive_probe PRIVATE qorven_win32_files)
  target_link_options(drive_probe PRIVATE -municode)
  set_target_properties(drive_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  add_test(NAME files_drive_set
           COMMAND bash ${WIN32_FILES_TEST_DIR}/drive_set_test.sh ${TAVIX_WINE_PREFIX}
                   $<TARGET_FILE:drive_probe> ${CMAKE_CURRENT_BINARY_DIR}/drive_set)
  set_tests_properties(files_drive_set PROPERTIES TIMEOUT 180)
endif()

# Names that are not ASCII, made under Wine and looked at from Linux.
if(TARGET qorven_win32_files)
  add_executable(names_probe ${WIN32_FILES_TEST_DIR}/names_probe.cpp)
  target_link_libraries(names_probe PRIVATE qorven_win32_files)
  set_target_properties(names_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  add_test(NAME files_names_round_trip
           COMMAND bash ${WIN32_FILES_TEST_DIR}/names_test.sh ${TAVIX_WINE_PREFIX}
                   $<TARGET_FILE:names_probe> ${CMAKE_CURRENT_BINARY_DIR}/names)
  set_tests_properties(files_names_round_trip PROPERTIES TIMEOUT 120)
endif()

# The file script application, built by the Linux tree, packed and run under
# qorven.dll: compared with its Linux output, and left with files open.
if(TARGET qorven AND TARGET tavix-carrier-console AND TAVIX_LINUX_TREE)
  set(FILES_APP_DIR ${CMAKE_BINARY_DIR}/files-app)
  set(FILES_APP_LINUX ${TAVIX_LINUX_TREE}/tests-apps/host/probe_files)
  wine_packed_application(files_app ${FILES_APP_DIR} ${FILES_APP_LINUX})
  # With a display of its own: the start-up requires graphics, which
  # qorven.dll offers only with a window.
  set(FILES_APP_RUN bash ${CMAKE_SOURCE_DIR}/tests/carrier/wine_display_run.sh
                    ${TAVIX_WINE_PREFIX} ${FILES_APP_DIR}/probe_files.exe)
  add_test(NAME files_cross_host
           COMMAND bash ${WIN32_FILES_TEST_DIR}/cross_host_test.sh
                   ${CMAKE_SOURCE_DIR}/tests/apps/files_linux.expected
                   ${WIN32_FILES_TEST_DIR}/files_windows.differences
                   ${CMAKE_CURRENT_BINARY_DIR}/cross_host ${FILES_APP_RUN})
  add_test(NAME files_leftover_closed_at_exit
           COMMAND bash ${WIN32_FILES_TEST_DIR}/leftover_test.sh
                   ${CMAKE_CURRENT_BINARY_DIR}/leftover ${FILES_APP_RUN})
  set_tests_properties(files_cross_host files_leftover_closed_at_exit PROPERTIES TIMEOUT 120
                       SKIP_RETURN_CODE 77)
endif()
