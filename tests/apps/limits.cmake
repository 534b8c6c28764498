# The limits and differing results the header documents per host, reached by
# one application file: here under the Linux host, in the Windows tree
# packed under qorven.dll (tests/carrier).
tavix_add_probe(probe_limits host probe_limits.cpp)
add_test(NAME app_limits.linux
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/limits_check.sh linux
                 ${CMAKE_CURRENT_BINARY_DIR}/limits_run env ${TAVIX_HOST_RUN_ENVIRONMENT}
                 ${TAVIX_PROBE_HOST_DIR}/probe_limits)
set_tests_properties(app_limits.linux PROPERTIES TIMEOUT 120)
