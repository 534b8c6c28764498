# newlib, the application side's C library, built from Debian's newlib-source.
# The build lives in a folder named after a key of the tarball, the build
# script, the compiler and the flags, so a change of any of them builds anew
# and everything else reuses it. By default each build tree keeps its own;
# the project's scripts point every tree at one shared folder, so that a
# machine builds it once. newlib is never sanitized: its flags are its own and
# do not inherit the project's.

set(TAVIX_NEWLIB_TARBALL "" CACHE FILEPATH "newlib source tarball (from Debian's newlib-source)")
if(NOT TAVIX_NEWLIB_TARBALL)
  file(GLOB _tavix_newlib_tarballs /usr/src/newlib/newlib-*.tar.*)
  list(SORT _tavix_newlib_tarballs)
  list(POP_BACK _tavix_newlib_tarballs _tavix_newlib_found)
  if(_tavix_newlib_found)
    set(TAVIX_NEWLIB_TARBALL ${_tavix_newlib_found} CACHE FILEPATH
        "newlib source tarball (from Debian's newlib-source)" FORCE)
  endif()
endif()
if(NOT EXISTS "${TAVIX_NEWLIB_TARBALL}")
  message(FATAL_ERROR
    "newlib's source is missing: applications need the tarball of Debian's newlib-source "
    "package in /usr/src/newlib. Install it with 'apt-get install newlib-source' "
    "(or 'bash scripts/setup.sh' as root), or point TAVIX_NEWLIB_TARBALL at a newlib tarball.")
endif()

if(CMAKE_C_COMPILER_ID STREQUAL "GNU")
  set(TAVIX_NEWLIB_CC ${CMAKE_C_COMPILER})
else()
  find_program(TAVIX_NEWLIB_CC gcc REQUIRED)
endif()

# -fPIE: applications are PIEs. --noexecstack: newlib's x86_64 assembly has no
# GNU-stack note. MISSING_SYSCALL_NAMES makes _write_r call write and so on;
# malloc and abort come from the application runtime. HAVE_BLKSIZE lets
# stdio size its buffers by what fstat says (the standard C layer asks for
# 64 KiB on files; without it every stream gets 1 KiB).
set(TAVIX_NEWLIB_CFLAGS
    "-O2 -g -fPIE -Wa,--noexecstack -fno-stack-protector -ffunction-sections -fdata-sections"
    " -DMISSING_SYSCALL_NAMES -DMALLOC_PROVIDED -DABORT_PROVIDED -DHAVE_BLKSIZE")
string(CONCAT TAVIX_NEWLIB_CFLAGS ${TAVIX_NEWLIB_CFLAGS})

set(TAVIX_NEWLIB_CACHE_DIR ${CMAKE_BINARY_DIR}/newlib CACHE PATH
    "Folder of newlib builds, one per key; trees may share it")

set(_tavix_newlib_script ${CMAKE_CURRENT_LIST_DIR}/build-newlib.sh)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVIX_NEWLIB_TARBALL}
                                                               ${_tavix_newlib_script})
file(SHA256 ${TAVIX_NEWLIB_TARBALL} _tavix_newlib_tarball_hash)
file(SHA256 ${_tavix_newlib_script} _tavix_newlib_script_hash)
# The compiler by what it is, not by the name it was called by (cc and gcc
# are one compiler and build one newlib).
get_filename_component(_tavix_newlib_cc_file ${TAVIX_NEWLIB_CC} REALPATH)
execute_process(COMMAND ${TAVIX_NEWLIB_CC} -dumpfullversion -dumpmachine
                OUTPUT_VARIABLE _tavix_newlib_cc_version)
string(SHA256 _tavix_newlib_key
       "${_tavix_newlib_tarball_hash}|${_tavix_newlib_script_hash}|${_tavix_newlib_cc_file}|${_tavix_newlib_cc_version}|${TAVIX_NEWLIB_CFLAGS}")
string(SUBSTRING ${_tavix_newlib_key} 0 16 _tavix_newlib_key)

set(TAVIX_NEWLIB_DIR ${TAVIX_NEWLIB_CACHE_DIR}/${_tavix_newlib_key})
set(TAVIX_NEWLIB_INCLUDE_DIR ${TAVIX_NEWLIB_DIR}/install/x86_64-elf/include)
set(TAVIX_NEWLIB_LIB_DIR ${TAVIX_NEWLIB_DIR}/install/x86_64-elf/lib)
set(TAVIX_NEWLIB_LIBRARIES ${TAVIX_NEWLIB_LIB_DIR}/libc.a ${TAVIX_NEWLIB_LIB_DIR}/libm.a)
# For the tests that hold the application side's string functions against
# newlib's own.
set_property(GLOBAL PROPERTY TAVIX_NEWLIB_LIBC ${TAVIX_NEWLIB_LIB_DIR}/libc.a)

get_filename_component(_tavix_newlib_name ${TAVIX_NEWLIB_TARBALL} NAME)
add_custom_command(
  OUTPUT ${TAVIX_NEWLIB_DIR}/stamp ${TAVIX_NEWLIB_LIBRARIES}
  COMMAND bash ${_tavix_newlib_script} ${TAVIX_NEWLIB_TARBALL} ${TAVIX_NEWLIB_DIR}
          ${_tavix_newlib_cc_file} ${TAVIX_NEWLIB_CFLAGS}
  COMMENT "Building ${_tavix_newlib_name} for the application side in ${TAVIX_NEWLIB_DIR}"
  USES_TERMINAL VERBATIM)
add_custom_target(tavix_newlib_build DEPENDS ${TAVIX_NEWLIB_DIR}/stamp)

# What links or compiles against newlib depends on this target, so that the
# build waits for newlib's headers and libraries.
add_library(tavix_newlib INTERFACE)
add_dependencies(tavix_newlib tavix_newlib_build)
