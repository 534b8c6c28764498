# cmake -DOBJCOPY=<objcopy> -DREADELF=<readelf> -DAPPLICATION=<file>
#       -P TavixUnwindSections.cmake
# Renames the unwind tables, which keep ld's name .eh_frame during the link
# (so that ld drops the records of discarded code), to .tavix_eh_frame, the
# section start registers. Then adds a copy at the same address that is not
# loaded, under the name debuggers read call-frame rules from: without it
# gdb guesses frames from the code and loses the stack above start.
set(copy ${APPLICATION}.unwind-copy)
execute_process(COMMAND ${OBJCOPY} --rename-section .eh_frame=.tavix_eh_frame
                        --dump-section .eh_frame=${copy} ${APPLICATION}
                RESULT_VARIABLE status)
if(status EQUAL 0)
  execute_process(COMMAND ${READELF} -S -W ${APPLICATION} OUTPUT_VARIABLE sections
                  RESULT_VARIABLE status)
endif()
if(status EQUAL 0 AND sections MATCHES "\\.tavix_eh_frame +(PROGBITS|X86_64_UNWIND) +([0-9a-f]+)")
  execute_process(COMMAND ${OBJCOPY} --add-section .eh_frame=${copy}
                          --set-section-flags .eh_frame=contents,readonly
                          --change-section-address .eh_frame=0x${CMAKE_MATCH_2} ${APPLICATION}
                  RESULT_VARIABLE status)
else()
  set(status 1)
endif()
file(REMOVE ${copy})
if(NOT status EQUAL 0)
  file(REMOVE ${APPLICATION})
  message(FATAL_ERROR "${APPLICATION}: cannot lay out its unwind tables")
endif()
