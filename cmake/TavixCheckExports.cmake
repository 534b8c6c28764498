# cmake -DREADELF=<readelf> -DAPPLICATION=<file> -P TavixCheckExports.cmake
# Fails (and removes the file, so that it is linked again) unless the
# application defines exactly one dynamic symbol, tavix_elf_entry. Any other
# export would take the place of a glibc function inside the host.
execute_process(COMMAND ${READELF} --dyn-syms --wide ${APPLICATION}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${APPLICATION})
  message(FATAL_ERROR "${APPLICATION}: readelf failed")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(defined "")
foreach(line IN LISTS lines)
  # Num: Value Size Type Bind Vis Ndx Name
  if(line MATCHES "^ *[0-9]+: +[0-9a-f]+ +[0-9]+ +[A-Z_]+ +[A-Z_]+ +[A-Z_]+ +([A-Z0-9]+) +([^ @]+)")
    if(NOT CMAKE_MATCH_1 STREQUAL "UND")
      list(APPEND defined ${CMAKE_MATCH_2})
    endif()
  endif()
endforeach()
if(NOT defined STREQUAL "tavix_elf_entry")
  file(REMOVE ${APPLICATION})
  message(FATAL_ERROR "${APPLICATION} must export only tavix_elf_entry, but defines: ${defined}")
endif()
