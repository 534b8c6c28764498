# The build check that keeps Linux-only instructions out of what Windows
# runs: each probe (linked like an application, without the check) holds one
# such instruction outside the start-up and must be refused. The example and
# the showcase pass it in their own builds.
foreach(case IN ITEMS "1|syscall|syscall" "2|int80|int +\\$0x80" "3|fs|mov +%fs:"
                      "4|gs_through_pointer|mov +%gs:" "5|syscall_address_taken|syscall")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 kind)
  list(GET fields 1 name)
  list(GET fields 2 pattern)
  add_executable(probe_linux_only_${name} probe_linux_only.c)
  target_compile_definitions(probe_linux_only_${name} PRIVATE PROBE_KIND=${kind})
  target_link_libraries(probe_linux_only_${name} PRIVATE Tavix::application)
  set_target_properties(probe_linux_only_${name} PROPERTIES LINKER_LANGUAGE CXX
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-apps/unchecked)
  add_test(NAME app_portable.refuses_${name}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_portable_refuses.sh ${TAVIX_OBJDUMP}
                   ${TAVIX_READELF} $<TARGET_FILE:probe_linux_only_${name}> "${pattern}")
endforeach()
