# The standard C layer's file program, built by the Linux tree, packed and
# run under qorven.dll in a scratch folder: the very file must print what it
# prints under libqorven.so (the text app_stdc.files holds it to).
if(TARGET qorven AND TARGET tavix-carrier-console AND TAVIX_LINUX_TREE)
  set(STDC_APP_DIR ${CMAKE_BINARY_DIR}/stdc-app)
  set(STDC_APP_LINUX ${TAVIX_LINUX_TREE}/tests-apps/host/stdc_files)
  add_custom_command(
    OUTPUT ${STDC_APP_DIR}/stdc_files.exe ${STDC_APP_DIR}/qorven.dll
    COMMAND ${CMAKE_COMMAND} -E make_directory ${STDC_APP_DIR}
    COMMAND ${TAVIX_LINUX_TREE}/bin/tavix-pack ${STDC_APP_LINUX} --stub
            $<TARGET_FILE:tavix-carrier-console> -o ${STDC_APP_DIR}/stdc_files.exe
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:qorven> ${STDC_APP_DIR}/qorven.dll
    DEPENDS ${STDC_APP_LINUX} tavix-carrier-console qorven VERBATIM)
  add_custom_target(stdc_app ALL DEPENDS ${STDC_APP_DIR}/stdc_files.exe)
  set(STDC_TEST_DIR ${CMAKE_SOURCE_DIR}/tests/apps/stdc)
  add_test(NAME stdc_files_cross_host
           COMMAND bash ${STDC_TEST_DIR}/same_output.sh --windows ${STDC_TEST_DIR}/files.expected
                   bash ${STDC_TEST_DIR}/in_scratch.sh bash
                   ${CMAKE_SOURCE_DIR}/tests/carrier/wine_display_run.sh ${TAVIX_WINE_PREFIX}
                   ${STDC_APP_DIR}/stdc_files.exe)
  set_tests_properties(stdc_files_cross_host PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
