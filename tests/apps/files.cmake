# One file-exercising application, run under this host here and, packed,
# under qorven.dll in the Windows tree. The host's environment (a sanitizer
# preloaded) is the application's only: bash does not survive it.
tavix_add_probe(probe_files host probe_files.cpp)
add_test(NAME app_files.script
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/files_script.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/files_linux.expected ${CMAKE_CURRENT_BINARY_DIR}/files_run
                 env ${TAVIX_HOST_RUN_ENVIRONMENT} ${TAVIX_PROBE_HOST_DIR}/probe_files)
set_tests_properties(app_files.script PROPERTIES TIMEOUT 60)
