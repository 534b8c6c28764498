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
endif()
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
unset(_tavix_prefix)
unset(_tavix_said)
cmake_policy(POP)
