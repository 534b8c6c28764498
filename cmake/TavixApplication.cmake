# tavix_add_application(<name> SOURCES <file>... [OUTPUT_DIRECTORY <dir>])
#
# Builds a TAVIX application: a position-independent executable from C or C++
# sources on newlib and the application runtime, which needs only
# libqorven.so, found beside it through its $ORIGIN run path. Its only export
# is tavix_elf_entry, and it holds no system call or thread-register access
# outside its Linux start-up, so that it also runs on Windows: the build
# checks both. The sources supply
# tavix_cpp_main (see <tavix/application.h>).
#
# Inside the TAVIX build, applications land beside the host library; from an
# installed package (find_package(Tavix)), the build copies the installed
# libqorven.so beside each application.
set(_TAVIX_APPLICATION_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(tavix_add_application name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "tavix_add_application(${name}): no SOURCES")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Tavix::application)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX BUILD_WITH_INSTALL_RPATH ON
                                           INSTALL_RPATH "$ORIGIN")
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
  # The unwind tables keep ld's name during the link (so that ld drops the
  # records of discarded code); start registers them under their own name.
  add_custom_command(
    TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --rename-section .eh_frame=.tavix_eh_frame $<TARGET_FILE:${name}>
    COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DAPPLICATION=$<TARGET_FILE:${name}>
            -P ${_TAVIX_APPLICATION_CMAKE_DIR}/TavixCheckExports.cmake
    COMMAND bash ${_TAVIX_APPLICATION_CMAKE_DIR}/TavixCheckPortable.sh ${CMAKE_OBJDUMP}
            ${CMAKE_READELF} $<TARGET_FILE:${name}>
    VERBATIM)
  if(TARGET Tavix::qorven)
    add_custom_command(
      TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Tavix::qorven>
              $<TARGET_FILE_DIR:${name}>
      VERBATIM)
  endif()
endfunction()
