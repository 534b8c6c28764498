# The Windows half of the SDK for this Linux tree: qorven.dll and the
# carrier stubs, so that tavix_add_application can pack applications
# (WINDOWS) with the DLL beside them, and the installed SDK carries both.
# Where Debian's mingw-w64 is found, those targets of a Windows
# configuration of this very source tree are built (only those; the tree is
# carrier-stubs/) into lib/tavix/carrier and lib/tavix/windows, where
# bin/tavix-pack and bin/tavix find them. Not in sanitizer trees, whose
# applications are the same files as the plain tree's.
find_program(TAVIX_MINGW_CXX x86_64-w64-mingw32-g++-posix)
option(TAVIX_WINDOWS_STUBS "Build qorven.dll and the carrier stubs when mingw-w64 is found" ON)
if(TAVIX_SANITIZE OR NOT TAVIX_WINDOWS_STUBS)
  return()
endif()
if(NOT TAVIX_MINGW_CXX)
  if(NOT TAVIX_SAID_LINUX_ONLY)
    message(NOTICE "No mingw-w64 (x86_64-w64-mingw32-g++-posix): this SDK is Linux-only, "
                   "without qorven.dll or the carrier stubs (apt-get install g++-mingw-w64-x86-64)")
    set(TAVIX_SAID_LINUX_ONLY ON CACHE INTERNAL "The Linux-only notice was given")
  endif()
  return()
endif()

set(TAVIX_CARRIER_DIR ${CMAKE_BINARY_DIR}/lib/tavix/carrier)
set(TAVIX_WINDOWS_HOST ${CMAKE_BINARY_DIR}/lib/tavix/windows/qorven.dll)
set(_tavix_stub_names tavix-carrier-console.exe tavix-carrier-gui.exe tavix-carrier-capture.exe)
list(TRANSFORM _tavix_stub_names PREPEND ${TAVIX_CARRIER_DIR}/ OUTPUT_VARIABLE _tavix_stubs)
install(PROGRAMS ${_tavix_stubs} DESTINATION lib/tavix/carrier)
install(FILES ${TAVIX_WINDOWS_HOST} DESTINATION lib/tavix/windows)

# The Windows half does not depend on this tree's compiler or flags (mingw-w64
# builds it in Release whatever the tree): a tree may copy another tree's,
# built already, instead of building its own (scripts/test.sh's clang tree
# takes the plain tree's).
set(TAVIX_WINDOWS_STUBS_TREE "" CACHE PATH
    "A Linux build tree of this source whose qorven.dll and carrier stubs this tree copies")
if(TAVIX_WINDOWS_STUBS_TREE)
  list(TRANSFORM _tavix_stub_names PREPEND ${TAVIX_WINDOWS_STUBS_TREE}/lib/tavix/carrier/
       OUTPUT_VARIABLE _tavix_their_stubs)
  add_custom_target(
    tavix_carrier_stubs ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVIX_CARRIER_DIR} ${CMAKE_BINARY_DIR}/lib/tavix/windows
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_tavix_their_stubs} ${TAVIX_CARRIER_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${TAVIX_WINDOWS_STUBS_TREE}/lib/tavix/windows/qorven.dll ${TAVIX_WINDOWS_HOST}
    BYPRODUCTS ${_tavix_stubs} ${TAVIX_WINDOWS_HOST}
    COMMENT "Copying qorven.dll and the carrier stubs of ${TAVIX_WINDOWS_STUBS_TREE}"
    VERBATIM)
  return()
endif()

include(ExternalProject)
ExternalProject_Add(
  tavix_carrier_stubs
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/carrier-stubs
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw-w64.cmake
             -DCMAKE_BUILD_TYPE=Release -DTAVIX_BUILD_TESTS=OFF -DTAVIX_BUILD_BENCH=OFF
             -DTAVIX_CARRIER_OUTPUT_DIR=${TAVIX_CARRIER_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tavix-carrier-console
                tavix-carrier-gui tavix-carrier-capture qorven
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib/tavix/windows
  COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/bin/qorven.dll ${TAVIX_WINDOWS_HOST}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${_tavix_stubs} ${TAVIX_WINDOWS_HOST}
  INSTALL_COMMAND "")
