# The Windows carrier stubs for this Linux tree, so that tavix_add_application
# can pack applications (WINDOWS) and the installed SDK carries them: where
# Debian's mingw-w64 is found, the stub targets of a Windows configuration of
# this very source tree are built (only those; the tree is carrier-stubs/)
# into lib/tavix/carrier, where bin/tavix-pack finds them by default. Not in
# sanitizer trees, whose applications are the same files as the plain tree's.
find_program(TAVIX_MINGW_CXX x86_64-w64-mingw32-g++-posix)
option(TAVIX_WINDOWS_STUBS "Build the Windows carrier stubs when mingw-w64 is found" ON)
if(NOT TAVIX_MINGW_CXX OR NOT TAVIX_WINDOWS_STUBS OR TAVIX_SANITIZE)
  return()
endif()

include(ExternalProject)
set(TAVIX_CARRIER_DIR ${CMAKE_BINARY_DIR}/lib/tavix/carrier)
set(_tavix_stubs ${TAVIX_CARRIER_DIR}/tavix-carrier-console.exe
                 ${TAVIX_CARRIER_DIR}/tavix-carrier-gui.exe)
ExternalProject_Add(
  tavix_carrier_stubs
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/carrier-stubs
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw-w64.cmake
             -DCMAKE_BUILD_TYPE=Release -DTAVIX_BUILD_TESTS=OFF -DTAVIX_BUILD_BENCH=OFF
             -DTAVIX_CARRIER_OUTPUT_DIR=${TAVIX_CARRIER_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tavix-carrier-console
                tavix-carrier-gui
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${_tavix_stubs}
  INSTALL_COMMAND "")
install(PROGRAMS ${_tavix_stubs} DESTINATION lib/tavix/carrier)
