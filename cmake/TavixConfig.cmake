# find_package(Tavix): the installed application runtime (Tavix::application),
# the host library (Tavix::qorven) and tavix_add_application(). It stands on
# its own in a project whose only lines are project(), find_package(Tavix)
# and tavix_add_application(): it sets the policies it is written for
# (tavix_add_application keeps them, as functions record the policies of
# their definition) and enables C++, which applications link with, itself.
if(CMAKE_VERSION VERSION_LESS 3.25)
  message(FATAL_ERROR "Tavix needs CMake 3.25 or later (this is ${CMAKE_VERSION})")
endif()
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

get_property(_tavix_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if(NOT CXX IN_LIST _tavix_languages)
  enable_language(CXX)
  list(APPEND _tavix_languages CXX)
endif()
# Applications compile with the headers of the compiler that built the
# SDK, which no other compiler can read.
include(${CMAKE_CURRENT_LIST_DIR}/TavixCompiler.cmake)
foreach(_tavix_language IN ITEMS C CXX)
  if(${_tavix_language} IN_LIST _tavix_languages AND
     NOT CMAKE_${_tavix_language}_COMPILER_ID STREQUAL TAVIX_SDK_COMPILER_ID)
    message(FATAL_ERROR "This Tavix SDK was built with ${TAVIX_SDK_COMPILER_ID}: configure "
                        "with -DCMAKE_C_COMPILER=${TAVIX_SDK_C_COMPILER} "
                        "-DCMAKE_CXX_COMPILER=${TAVIX_SDK_CXX_COMPILER}")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/TavixTargets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TavixApplication.cmake)

get_filename_component(_tavix_prefix ${CMAKE_CURRENT_LIST_DIR}/../../.. ABSOLUTE)
get_property(_tavix_said GLOBAL PROPERTY TAVIX_SAID_LINUX_ONLY)
if(NOT EXISTS ${_tavix_prefix}/lib/tavix/windows/qorven.dll AND NOT _tavix_said)
  message(STATUS "Tavix: this SDK is Linux-only (built without mingw-w64): "
                 "WINDOWS applications get no .exe")
  set_property(GLOBAL PROPERTY TAVIX_SAID_LINUX_ONLY ON)
endif()
unset(_tavix_languages)
unset(_tavix_language)
unset(_tavix_prefix)
unset(_tavix_said)
cmake_policy(POP)
