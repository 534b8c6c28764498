# Crashing applications: each report names the crashing function and its
# caller, and the process ends with the signal's own status, on the main
# thread and on a worker. The Windows tree runs the very same file through
# the carrier.
tavix_add_probe(probe_crash host probe_crash.cpp)
include(crash_cases.cmake)
tavix_add_crash_tests(app_crash 1 ${TAVIX_PROBE_HOST_DIR}/probe_crash)
set_tests_properties(${TAVIX_CRASH_TESTS} PROPERTIES ENVIRONMENT "${TAVIX_HOST_RUN_ENVIRONMENT}"
                                                    TIMEOUT 120)
# The loader's own report knows the image it mapped, which the dynamic
# linker does not.
tavix_add_crash_tests(app_crash.loader 1 $<TARGET_FILE:tavix-load> ${TAVIX_PROBE_HOST_DIR}/probe_crash)
set_tests_properties(${TAVIX_CRASH_TESTS} PROPERTIES ENVIRONMENT "${TAVIX_HOST_RUN_ENVIRONMENT}"
                                                    TIMEOUT 120)
# Under AddressSanitizer the host leaves the signals the sanitizer handles
# (invalid access, division) to it: its own report is what must appear.
if("address" IN_LIST TAVIX_SANITIZE)
  foreach(test IN ITEMS main worker loader.main loader.worker)
    foreach(name IN ITEMS null_write null_call divide recursion)
      set_tests_properties(app_crash.${test}.${name} PROPERTIES PASS_REGULAR_EXPRESSION
                           "ERROR: AddressSanitizer: (SEGV|FPE|stack-overflow)")
    endforeach()
  endforeach()
endif()

# gdb sees the whole stack of an unoptimised build: from a breakpoint on the
# main thread down to _start, on a worker down to the host's thread start.
# Not under the sanitizers, whose preloaded runtime gdb itself would load.
tavix_add_probe(probe_crash_debug host probe_crash.cpp)
target_compile_options(probe_crash_debug PRIVATE -O0 -g)
if(NOT TAVIX_SANITIZE)
  add_test(NAME app_crash.gdb_main
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gdb_backtrace.sh
                   ${TAVIX_PROBE_HOST_DIR}/probe_crash_debug null_write crash_null_write
                   caller_null_write tavix_cpp_main "tavix::app::start" linux_application TavixRun
                   linux_main _start)
  add_test(NAME app_crash.gdb_worker
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gdb_backtrace.sh
                   ${TAVIX_PROBE_HOST_DIR}/probe_crash_debug worker_null_write crash_null_write
                   caller_null_write "\\(anonymous namespace\\)::run_on_worker"
                   "qorven::\\(anonymous namespace\\)::thread_start")
  set_tests_properties(app_crash.gdb_main app_crash.gdb_worker PROPERTIES
                       ENVIRONMENT "${TAVIX_HOST_RUN_ENVIRONMENT}" TIMEOUT 180)
endif()
# The same file under the Windows host: tavix run --windows --debug, where
# the trees build the Windows half (Wine runs in this tree's cache folder).
if(TARGET tavix_carrier_stubs AND NOT TAVIX_SANITIZE)
  add_test(NAME app_crash.gdb_windows_worker
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gdb_backtrace.sh --windows $<TARGET_FILE:tavix>
                   ${TAVIX_PROBE_HOST_DIR}/probe_crash_debug worker_null_write crash_null_write
                   caller_null_write "\\(anonymous namespace\\)::run_on_worker"
                   "qorven::.*thread_fiber")
  set_tests_properties(app_crash.gdb_windows_worker PROPERTIES
                       ENVIRONMENT "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/tavix-cache" TIMEOUT 300)
endif()
