# Crashing applications: each report names the crashing function and its
# caller, and the process ends with the signal's own status, on the main
# thread and on a worker. The Windows tree runs the very same file through
# the carrier.
tavix_add_probe(probe_crash host probe_crash.cpp)
set(TAVIX_CRASH_CASES
    "null_write|139|invalid access at address 0x10|crash_null_write|caller_null_write"
    "null_call|139|invalid access at address 0x0|crash_null_call|caller_null_call"
    "illegal|132|illegal instruction|crash_illegal|caller_illegal"
    "divide|136|integer division by zero|crash_divide|caller_divide"
    "recursion|139|stack overflow|crash_recursion|caller_recursion"
    "abort|134|abort|crash_abort|caller_abort"
    "uncaught|134|abort|crash_uncaught|caller_uncaught")
foreach(crash_case IN LISTS TAVIX_CRASH_CASES)
  string(REPLACE "|" ";" fields "${crash_case}")
  list(GET fields 0 name)
  list(GET fields 1 status)
  list(GET fields 2 what)
  list(GET fields 3 function)
  list(GET fields 4 caller)
  foreach(thread IN ITEMS main worker)
    set(argument ${name})
    if(thread STREQUAL "worker")
      set(argument worker_${name})
    endif()
    add_test(NAME app_crash.${thread}.${name}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/expect_crash.sh ${status} ${what} ${function}
                     ${caller} -- ${TAVIX_PROBE_HOST_DIR}/probe_crash ${argument})
    set_tests_properties(app_crash.${thread}.${name} PROPERTIES
                         ENVIRONMENT "${TAVIX_HOST_RUN_ENVIRONMENT}" TIMEOUT 120)
  endforeach()
endforeach()

# gdb sees the whole stack of an unoptimised build: from a breakpoint on the
# main thread down to _start, on a worker down to the host's thread start.
# Not under the sanitizers, whose preloaded runtime gdb itself would load.
tavix_add_probe(probe_crash_debug host probe_crash.cpp)
target_compile_options(probe_crash_debug PRIVATE -O0 -g)
if(NOT TAVIX_SANITIZE)
  add_test(NAME app_crash.gdb_main
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gdb_backtrace.sh
                   ${TAVIX_PROBE_HOST_DIR}/probe_crash_debug null_write crash_null_write
                   caller_null_write tavix_cpp_main "tavix_app::start" linux_application TavixRun
                   linux_main _start)
  add_test(NAME app_crash.gdb_worker
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gdb_backtrace.sh
                   ${TAVIX_PROBE_HOST_DIR}/probe_crash_debug worker_null_write crash_null_write
                   caller_null_write "\\(anonymous namespace\\)::run_on_worker"
                   "qorven::\\(anonymous namespace\\)::thread_start")
  set_tests_properties(app_crash.gdb_main app_crash.gdb_worker PROPERTIES
                       ENVIRONMENT "${TAVIX_HOST_RUN_ENVIRONMENT}" TIMEOUT 180)
endif()
