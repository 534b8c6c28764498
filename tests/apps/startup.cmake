# Argument joining and exit codes under the real host; start's table checks
# and the descriptor under the fake host.
tavix_add_probe(probe_args host probe_args.cpp)
tavix_add_probe(probe_exit host probe_exit.cpp)
tavix_add_probe(probe_start fake probe_start.cpp)
tavix_add_probe(probe_c host probe_c.c)
tavix_add_probe(probe_float_state host probe_float_state.cpp)

set(ARGS_APP ${TAVIX_PROBE_HOST_DIR}/probe_args)
string(REPEAT a 4000 A4000)
string(REPEAT a 4094 A4094)
string(REPEAT b 200 B200)
string(REPEAT b 94 B94)
# name | expected output | arguments ('' stands for an empty argument)
set(argument_cases
    "none|0:[]\\n|"
    "two_short|7:[abc def]\\n|abc,def"
    "blank_inside|5:[a b c]\\n|a b,c"
    "empty_middle|4:[a  b]\\n|a,'',b"
    "empty_last|2:[a ]\\n|a,''"
    "empty_first|1:[b]\\n|'',b"
    "cut_inside|4095:[${A4000} ${B94}]\\n|${A4000},${B200},c"
    "full_before_blank|4095:[${A4094} ]\\n|${A4094},b,c")
foreach(case IN LISTS argument_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name expected arguments)
  string(REPLACE "," ";" arguments "${arguments}")
  tavix_expect_run(app_args.${name} HOST_RUN --stdout "${expected}" -- ${ARGS_APP} ${arguments})
endforeach()

foreach(code_status IN ITEMS 0:0 3:3 256:0 -1:255)
  string(REPLACE ":" ";" pair ${code_status})
  list(GET pair 0 code)
  list(GET pair 1 status)
  tavix_expect_run(app_exit.${code} HOST_RUN --exit ${status} -- ${TAVIX_PROBE_HOST_DIR}/probe_exit
                   ${code})
endforeach()
tavix_expect_run(app_start.c_application HOST_RUN --stdout "hello from C\\n" --
                 ${TAVIX_PROBE_HOST_DIR}/probe_c)
tavix_expect_run(app_start.float_state HOST_RUN --stdout "mxcsr 0x1f80 x87 0x037f\\n" --
                 ${TAVIX_PROBE_HOST_DIR}/probe_float_state)

set(START_APP ${TAVIX_PROBE_FAKE_DIR}/probe_start)
set(REFUSED "C++ runtime: heap service unavailable\\n")
tavix_expect_run(app_start.descriptor FAKE_RUN --env TAVIX_FAKE_TRACE=1
                 --stdout "tavix_cpp_main ran\\n"
                 --stderr "descriptor 32 1.0 1528 19 0x7f\\ntext_write 19\\n" -- ${START_APP})
# name | environment, slash-separated | exit | output ('' for none)
set(start_cases
    "size_1487|TAVIX_FAKE_SIZE=1487|1|${REFUSED}"
    "level_15|TAVIX_FAKE_LEVEL=15|1|${REFUSED}"
    "minimum_accepted|TAVIX_FAKE_SIZE=1488/TAVIX_FAKE_LEVEL=16|0|tavix_cpp_main ran\\n"
    "no_heap_alloc|TAVIX_FAKE_NULL=heap_alloc|1|${REFUSED}"
    "no_heap_calloc|TAVIX_FAKE_NULL=heap_calloc|1|${REFUSED}"
    "no_heap_realloc|TAVIX_FAKE_NULL=heap_realloc|1|${REFUSED}"
    "no_heap_free|TAVIX_FAKE_NULL=heap_free|1|${REFUSED}"
    "no_text_write|TAVIX_FAKE_NULL=text_write|1|''"
    "old_without_text_write|TAVIX_FAKE_SIZE=1487/TAVIX_FAKE_NULL=text_write|1|''"
    "shorter_than_text_write|TAVIX_FAKE_SIZE=24|1|''")
foreach(case IN LISTS start_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 environment)
  list(GET fields 2 status)
  list(GET fields 3 expected)
  string(REPLACE "/" ";" environment "${environment}")
  set(env_options "")
  foreach(variable IN LISTS environment)
    list(APPEND env_options --env ${variable})
  endforeach()
  tavix_expect_run(app_start.${name} FAKE_RUN ${env_options} --exit ${status}
                   --stdout "${expected}" -- ${START_APP})
endforeach()
