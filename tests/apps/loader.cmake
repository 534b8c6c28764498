# Applications run through tavix-load behave as when run directly: the
# example, exit codes, arguments under the real host, and start's
# table checks under the fake host (the loader takes the libqorven.so
# beside each application). Damaged files are refused without a fault.
set(LOADER $<TARGET_FILE:tavix-load>)

tavix_expect_run(app_loader.example HOST_RUN
                 --stdout "C++ CONSTRUCTORS STL RTTI EXCEPTIONS PASS\\nC++ GLOBAL DESTRUCTOR PASS\\n"
                 -- ${LOADER} $<TARGET_FILE:example>)
tavix_expect_run(app_loader.host_option HOST_RUN --stdout "hello from C\\n" --
                 ${LOADER} --host $<TARGET_FILE:qorven> $<TARGET_FILE:probe_c>)

foreach(code_status IN ITEMS 0:0 3:3 256:0 -1:255)
  string(REPLACE ":" ";" pair ${code_status})
  list(GET pair 0 code)
  list(GET pair 1 status)
  tavix_expect_run(app_loader.exit.${code} HOST_RUN --exit ${status} --
                   ${LOADER} ${TAVIX_PROBE_HOST_DIR}/probe_exit ${code})
endforeach()

# The loader quotes the arguments by the Windows C runtime's rules for the
# standard C layer, which splits them by those rules: the table's text
# holds them quoted where they need it, and whole or not at all.
set(loader_argument_cases
    "none|0:[]\\n|"
    "two_short|7:[abc def]\\n|abc,def"
    "blank_inside|7:[\"a b\" c]\\n|a b,c"
    "empty_middle|6:[a \"\" b]\\n|a,'',b"
    "empty_last|4:[a \"\"]\\n|a,''"
    "empty_first|4:[\"\" b]\\n|'',b"
    "last_left_out|4000:[${A4000}]\\n|${A4000},${B200},c")
foreach(case IN LISTS loader_argument_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name expected arguments)
  string(REPLACE "," ";" arguments "${arguments}")
  tavix_expect_run(app_loader.args.${name} HOST_RUN --stdout "${expected}" --
                   ${LOADER} ${ARGS_APP} ${arguments})
endforeach()

# The start cases of startup.cmake, through the loader.
foreach(case IN LISTS start_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name environment status expected)
  string(REPLACE "/" ";" environment "${environment}")
  set(env_options "")
  foreach(variable IN LISTS environment)
    list(APPEND env_options --env ${variable})
  endforeach()
  tavix_expect_run(app_loader.start.${name} FAKE_RUN ${env_options} --exit ${status}
                   --stdout "${expected}" -- ${LOADER} ${START_APP})
endforeach()
# The loader asks for the start-up services only: it cannot read an
# application's own requirements, which are not exported.
tavix_expect_run(app_loader.start.descriptor FAKE_RUN --env TAVIX_FAKE_TRACE=1
                 --stdout "tavix_cpp_main ran\\n"
                 --stderr "descriptor 32 1.0 1528 19 0x6f\\ntext_write 19\\n" -- ${LOADER} ${START_APP})

tavix_add_gtest(loader_tests SOURCES loader_test.cpp)
target_compile_definitions(loader_tests PRIVATE TAVIX_LOADER_PATH="$<TARGET_FILE:tavix-load>"
                                                TAVIX_EXAMPLE_PATH="$<TARGET_FILE:example>")
add_dependencies(loader_tests tavix-load example)
