# The SDK after `cmake --install`: an outside project finds it with
# find_package(Tavix), builds applications against the installed copy and
# runs them beside the installed host library.
set(_install_environment "")
foreach(variable IN LISTS TAVIX_HOST_RUN_ENVIRONMENT)
  list(APPEND _install_environment --env ${variable})
endforeach()
add_test(NAME app_install.outside_project
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_check.sh ${CMAKE_COMMAND}
                 ${CMAKE_BINARY_DIR}
                 ${CMAKE_SOURCE_DIR} ${CMAKE_GENERATOR} ${CMAKE_MAKE_PROGRAM} ${CMAKE_C_COMPILER}
                 ${CMAKE_CXX_COMPILER} ${_install_environment})
set_tests_properties(app_install.outside_project PROPERTIES TIMEOUT 300)
