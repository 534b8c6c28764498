# The standard C layer's file program, built by the Linux tree, packed and
# run under qorven.dll in a scratch folder: the very file must print what it
# prints under libqorven.so (the text app_stdc.files holds it to).
if(TARGET qorven AND TARGET tavix-carrier-console AND TAVIX_LINUX_TREE)
  set(STDC_APP_DIR ${CMAKE_BINARY_DIR}/stdc-app)
  set(STDC_APP_LINUX ${TAVIX_LINUX_TREE}/tests-apps/host/stdc_files)
  wine_packed_application(stdc_app ${STDC_APP_DIR} ${STDC_APP_LINUX})
  set(STDC_TEST_DIR ${CMAKE_SOURCE_DIR}/tests/apps/stdc)
  add_test(NAME stdc_files_cross_host
           COMMAND bash ${STDC_TEST_DIR}/same_output.sh --windows ${STDC_TEST_DIR}/files.expected
                   bash ${STDC_TEST_DIR}/in_scratch.sh bash
                   ${CMAKE_SOURCE_DIR}/tests/carrier/wine_display_run.sh ${TAVIX_WINE_PREFIX}
                   ${STDC_APP_DIR}/stdc_files.exe)
  set_tests_properties(stdc_files_cross_host PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
