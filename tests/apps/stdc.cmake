# The standard C layer (Tavix::stdc) under the real host.
function(tavix_add_stdc_probe name)
  tavix_add_application(${name} STDC SOURCES ${ARGN} OUTPUT_DIRECTORY ${TAVIX_PROBE_HOST_DIR})
  add_dependencies(${name} tavix_probe_host_link)
endfunction()
tavix_add_stdc_probe(stdc_files stdc/files.c)
tavix_add_stdc_probe(stdc_exits stdc/exits.cpp)
tavix_add_stdc_probe(stdc_bad_input stdc/bad_input.c)
# The wrapper scripts run outside the host's environment (a preloaded
# sanitizer runtime would check bash itself); env hands it to the program.
set(IN_SCRATCH bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/in_scratch.sh env ${TAVIX_HOST_RUN_ENVIRONMENT})

# The Windows tree runs the same file under qorven.dll against the same text.
add_test(NAME app_stdc.files
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/same_output.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/stdc/files.expected ${IN_SCRATCH}
                 ${TAVIX_PROBE_HOST_DIR}/stdc_files)

foreach(case IN ITEMS main nested atexit)
  tavix_expect_run(app_stdc.exit_from_${case} HOST_RUN --exit 3
    --stdout "main ${case}\\nexit function second\\ndestructor second\\nexit function first\\ndestructor first\\n"
    -- ${TAVIX_PROBE_HOST_DIR}/stdc_exits ${case})
endforeach()
tavix_expect_run(app_stdc.return_from_main HOST_RUN --exit 4
  --stdout "main \\nexit function second\\ndestructor second\\nexit function first\\ndestructor first\\n"
  -- ${TAVIX_PROBE_HOST_DIR}/stdc_exits)

add_test(NAME app_stdc.bad_input
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/expect_bad_input.sh ${EXPECT_RUN}
                 ${IN_SCRATCH} ${TAVIX_PROBE_HOST_DIR}/stdc_bad_input)
set_tests_properties(app_stdc.bad_input PROPERTIES TIMEOUT 120)

tavix_add_stdc_probe(stdc_services stdc/services.c)
string(CONCAT _services_expected
  "argc 4: [one] [] [three]\\nto stdout, to stderr, to stdout again\\nprompt> echo first line\\necho secondinput ended\\n"
  "clock advances: 1\\ntime after 2020: 1\\nsystem(NULL): 0\\nPATH: set\\n"
  "tmpfile reads back: kept for a while\\n")
list(JOIN IN_SCRATCH " " _in_scratch_line)
tavix_expect_run(app_stdc.services FAKE_RUN --stdout "${_services_expected}" --
                 bash -c "printf 'first line\\nsecond' | ${_in_scratch_line} ${TAVIX_PROBE_HOST_DIR}/stdc_services one '' three")

# readdir passes over what the host's listing cannot describe, on to the
# entries after it (the host's environment handed on by env, as above).
tavix_add_stdc_probe(stdc_list_folder stdc/list_folder.c)
tavix_expect_run(app_stdc.readdir_past_odd_entries FAKE_RUN --stdout "a m z (errno 0)\\n" --
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/odd_entries.sh env ${TAVIX_HOST_RUN_ENVIRONMENT}
                 ${TAVIX_PROBE_HOST_DIR}/stdc_list_folder)

tavix_add_stdc_probe(stdc_own_entry stdc/own_entry.c)
tavix_expect_run(app_stdc.own_entry FAKE_RUN --exit 6 --stdout "own entry [a b], tmpfile opened\\n" --
                 ${IN_SCRATCH} ${TAVIX_PROBE_HOST_DIR}/stdc_own_entry a b)

# A program with POSIX habits: the same text from the layer as natively
# (less the lines only the layer prints, "layer: ..."), and under
# qorven.dll (tests/host_windows/stdc.cmake).
tavix_add_stdc_probe(stdc_posix stdc/posix.c)
set(POSIX_ARGUMENTS bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/posix_arguments.sh)
add_test(NAME app_stdc.posix
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/same_output.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/stdc/posix.expected ${IN_SCRATCH} ${POSIX_ARGUMENTS}
                 ${TAVIX_PROBE_HOST_DIR}/stdc_posix)
# Through tavix-load, which quotes the arguments for the layer to split: the
# same vector (only argv[0] differs, and the program does not print it).
# Not under the sanitizers: the loader's process ends with the leak checker,
# which counts what the run still held when it ended (the split argument
# vector, which lives as long as the run; the string newlib's unsetenv
# lets go of).
if(NOT TAVIX_SANITIZE)
  add_test(NAME app_stdc.posix_loader
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/same_output.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/stdc/posix.expected ${IN_SCRATCH} ${POSIX_ARGUMENTS}
                   $<TARGET_FILE:tavix-load> ${TAVIX_PROBE_HOST_DIR}/stdc_posix)
endif()
add_executable(stdc_posix_native stdc/posix.c)
add_test(NAME app_stdc.posix_native
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/same_output.sh --except "^layer: "
                 ${CMAKE_CURRENT_SOURCE_DIR}/stdc/posix.expected ${IN_SCRATCH} ${POSIX_ARGUMENTS}
                 $<TARGET_FILE:stdc_posix_native>)

# Threads for C programs and std::thread, under the real host (and the
# sanitizer trees' host); tests/host_windows/stdc.cmake runs the same files under qorven.dll.
foreach(source IN ITEMS thread_pool.c producer_consumer.c cxx_threads.cpp)
  get_filename_component(program ${source} NAME_WE)
  tavix_add_stdc_probe(stdc_${program} stdc/${source})
  # As applications are by default: C++20's <thread> needs <syscall.h>.
  set_target_properties(stdc_${program} PROPERTIES CXX_STANDARD 17)
  add_test(NAME app_stdc.${program}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/same_output.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/stdc/${program}.expected ${IN_SCRATCH}
                   ${TAVIX_PROBE_HOST_DIR}/stdc_${program})
endforeach()

# Standard input piped in: the Linux host's own, directly and through
# tavix-load (qorven.dll has none: tests/host_windows/stdc). The loader's
# run is left out under the sanitizers, as posix_loader is.
tavix_add_stdc_probe(stdc_standard_input stdc/standard_input.c)
set(_piped_input --input "abcdef\\n" ${CMAKE_CURRENT_SOURCE_DIR}/stdc/standard_input.expected)
add_test(NAME app_stdc.standard_input
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/same_output.sh ${_piped_input} ${IN_SCRATCH}
                 ${TAVIX_PROBE_HOST_DIR}/stdc_standard_input)
if(NOT TAVIX_SANITIZE)
  add_test(NAME app_stdc.standard_input_loader
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stdc/same_output.sh ${_piped_input} ${IN_SCRATCH}
                   $<TARGET_FILE:tavix-load> ${TAVIX_PROBE_HOST_DIR}/stdc_standard_input)
endif()
