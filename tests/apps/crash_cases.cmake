# The crashing applications of probe_crash, shared by the Linux tree and the
# Windows one: case | Linux status (the signal's) | status under Wine (the
# exception code's low byte) | what the report says | the function that
# crashes | its caller. abort and an uncaught exception are no crash: they
# end the run with 1 (fatal.cmake).
set(TAVIX_CRASH_CASES
    "null_write|139|5|invalid access at address 0x10|crash_null_write|caller_null_write"
    "null_call|139|5|invalid access at address 0x0|crash_null_call|caller_null_call"
    "illegal|132|29|illegal instruction|crash_illegal|caller_illegal"
    "divide|136|148|integer division by zero|crash_divide|caller_divide"
    "recursion|139|253|stack overflow|crash_recursion|caller_recursion")
set(TAVIX_EXPECT_CRASH ${CMAKE_CURRENT_LIST_DIR}/expect_crash.sh)

# tavix_add_crash_tests(<prefix> <status field: 1 Linux, 2 Windows> <command...>)
# One test per case and thread (main, worker): <prefix>.<thread>.<case>.
function(tavix_add_crash_tests prefix status_field)
  set(tests "")
  foreach(crash_case IN LISTS TAVIX_CRASH_CASES)
    string(REPLACE "|" ";" fields "${crash_case}")
    list(GET fields 0 name)
    list(GET fields ${status_field} status)
    list(GET fields 3 what)
    list(GET fields 4 function)
    list(GET fields 5 caller)
    foreach(thread IN ITEMS main worker)
      set(argument ${name})
      if(thread STREQUAL "worker")
        set(argument worker_${name})
      endif()
      add_test(NAME ${prefix}.${thread}.${name}
               COMMAND bash ${TAVIX_EXPECT_CRASH} ${status} ${what} ${function} ${caller} --
                       ${ARGN} ${argument})
      list(APPEND tests ${prefix}.${thread}.${name})
    endforeach()
  endforeach()
  set(TAVIX_CRASH_TESTS ${tests} PARENT_SCOPE)
endfunction()
