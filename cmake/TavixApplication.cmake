# tavix_add_application(<name> SOURCES <file>... [STDC] [OUTPUT_DIRECTORY <dir>]
#                       [WINDOWS [GUI]])
#
# Builds a TAVIX application: a position-independent executable from C or C++
# sources on newlib and the application runtime, which needs only
# libqorven.so, found beside it through its $ORIGIN run path. Its only export
# is tavix_elf_entry, and it holds no system call or thread-register access
# outside its Linux start-up, so that it also runs on Windows: the build
# checks both. The sources supply tavix_cpp_main (see <tavix/application.h>),
# or with STDC a C main.
#
# STDC links the standard C layer (see <tavix/stdc.h>): files, directories,
# exit status, clock and main(argc, argv) for ported C programs. It is a
# keyword rather than a target to link because it must come before newlib in
# the link, to take the place of newlib's own remove and rename.
#
# Inside the TAVIX build, applications land beside the host library; from an
# installed package (find_package(Tavix)), the build copies the installed
# libqorven.so beside each application.
#
# WINDOWS also packs the file into <name>.exe beside it (tavix-pack, with
# the console carrier stub, or with GUI the graphical one) and copies
# qorven.dll there, under which it runs the very same file. It needs the
# carrier stubs and the DLL: this build's own when it made them, else the
# installed SDK's; without them the application is built for Linux only.
#
# Unknown keywords and a missing SOURCES are errors. Applications are
# compiled so that a function whose type does not match its slot's (a
# callback without TAVIX_CALL) is an error, not a warning.
set(_TAVIX_APPLICATION_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# The steps after the link read what GNU objdump and readelf print; with a
# clang tool chain CMake takes LLVM's tools, whose output differs, and the
# portability check then passed every file.
find_program(TAVIX_OBJDUMP objdump REQUIRED)
find_program(TAVIX_READELF readelf REQUIRED)
find_program(TAVIX_OBJCOPY objcopy REQUIRED)

function(_tavix_pack_for_windows name directory graphical)
  if(TARGET tavix_carrier_stubs)
    set(pack $<TARGET_FILE:tavix-pack>)
    set(pack_dependency tavix-pack)
    set(stubs ${TAVIX_CARRIER_DIR})
    set(host ${TAVIX_WINDOWS_HOST})
  else()
    get_filename_component(prefix ${_TAVIX_APPLICATION_CMAKE_DIR}/../../.. ABSOLUTE)
    set(pack ${prefix}/bin/tavix-pack)
    set(pack_dependency ${pack})
    set(stubs ${prefix}/lib/tavix/carrier)
    set(host ${prefix}/lib/tavix/windows/qorven.dll)
    # A Linux-only SDK says so once, when it is found.
    if(NOT EXISTS ${stubs}/tavix-carrier-console.exe OR NOT EXISTS ${pack} OR NOT EXISTS ${host})
      return()
    endif()
  endif()
  set(stub ${stubs}/tavix-carrier-console.exe)
  set(gui_option "")
  if(graphical)
    set(stub ${stubs}/tavix-carrier-gui.exe)
    set(gui_option --gui)
  endif()
  # Its own step, so that a changed stub packs the file again. A stamp is
  # the step's output: CMake reads a dependency on "<name>.exe" as one on
  # the target <name>.
  set(packed ${directory}/${name}.exe)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.windows-packed)
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${packed}
    COMMAND ${pack} $<TARGET_FILE:${name}> ${gui_option} --stub ${stub} -o ${packed}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${host} ${directory}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${name} ${stub} ${host} ${pack_dependency}
    VERBATIM)
  add_custom_target(${name}_windows ALL DEPENDS ${stamp})
endfunction()

function(tavix_add_application name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "STDC;WINDOWS;GUI" "OUTPUT_DIRECTORY" "SOURCES")
  set(unknown ${ARG_UNPARSED_ARGUMENTS})
  # A misspelt keyword after the sources (WINDOW for WINDOWS) reads as one.
  foreach(source IN LISTS ARG_SOURCES)
    if(source MATCHES "^[A-Z][A-Z_]*$" AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      list(APPEND unknown ${source})
    endif()
  endforeach()
  if(unknown)
    list(JOIN unknown " " unknown)
    message(FATAL_ERROR "tavix_add_application(${name}): unknown arguments: ${unknown} "
                        "(keywords: SOURCES, STDC, WINDOWS, GUI, OUTPUT_DIRECTORY)")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "tavix_add_application(${name}): no SOURCES (SOURCES file...)")
  endif()
  if(ARG_KEYWORDS_MISSING_VALUES)
    list(JOIN ARG_KEYWORDS_MISSING_VALUES " " empty)
    message(FATAL_ERROR "tavix_add_application(${name}): no value after ${empty}")
  endif()
  if(ARG_GUI AND NOT ARG_WINDOWS)
    message(FATAL_ERROR "tavix_add_application(${name}): GUI chooses the Windows subsystem; "
                        "it needs WINDOWS")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_STDC)
    target_link_libraries(${name} PRIVATE Tavix::stdc)
  endif()
  target_link_libraries(${name} PRIVATE Tavix::application)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX BUILD_WITH_INSTALL_RPATH ON
                                           INSTALL_RPATH "$ORIGIN")
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
  add_custom_command(
    TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${TAVIX_OBJCOPY} -DREADELF=${TAVIX_READELF}
            -DAPPLICATION=$<TARGET_FILE:${name}>
            -P ${_TAVIX_APPLICATION_CMAKE_DIR}/TavixUnwindSections.cmake
    COMMAND ${CMAKE_COMMAND} -DREADELF=${TAVIX_READELF} -DAPPLICATION=$<TARGET_FILE:${name}>
            -P ${_TAVIX_APPLICATION_CMAKE_DIR}/TavixCheckExports.cmake
    COMMAND bash ${_TAVIX_APPLICATION_CMAKE_DIR}/TavixCheckPortable.sh ${TAVIX_OBJDUMP}
            ${TAVIX_READELF} $<TARGET_FILE:${name}>
    VERBATIM)
  if(TARGET Tavix::qorven)
    add_custom_command(
      TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Tavix::qorven>
              $<TARGET_FILE_DIR:${name}>
      VERBATIM)
  endif()
  if(ARG_WINDOWS)
    # Where the application lands (an OUTPUT may not ask the target).
    set(directory ${ARG_OUTPUT_DIRECTORY})
    if(NOT directory)
      set(directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endif()
    if(NOT directory)
      set(directory ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    _tavix_pack_for_windows(${name} ${directory} "${ARG_GUI}")
  endif()
endfunction()
