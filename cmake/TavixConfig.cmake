# find_package(Tavix): the installed application runtime (Tavix::application),
# the host library (Tavix::qorven) and tavix_add_application().
get_property(_tavix_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if(NOT CXX IN_LIST _tavix_languages)
  message(FATAL_ERROR "Tavix applications link GCC's C++ runtime: enable CXX in project() "
                      "before find_package(Tavix)")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/TavixTargets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TavixApplication.cmake)
