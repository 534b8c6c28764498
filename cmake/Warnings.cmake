# Warnings for the project's own code, carried by an interface target that
# every target of this build links, so that a user's own flags are never
# overridden. They are errors in the project's trees (scripts/ and CI turn
# TAVIX_WERROR on); a plain configure only reports them.
option(TAVIX_WERROR "Treat warnings as errors" OFF)

add_library(tavix_warnings INTERFACE)
target_compile_options(tavix_warnings INTERFACE -Wall -Wextra $<$<BOOL:${TAVIX_WERROR}>:-Werror>)

# Links tavix_warnings into every compiled target defined under `dir`; called
# once the whole build is declared. Build-only, so installed targets do not
# carry it. Code built from outside the repository (Google Test's sources in
# the Windows tree) keeps its own flags.
function(tavix_warn_targets dir)
  string(FIND "${dir}/" "${CMAKE_SOURCE_DIR}/" position)
  if(NOT position EQUAL 0)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:tavix_warnings>)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tavix_warn_targets(${subdirectory})
  endforeach()
endfunction()
