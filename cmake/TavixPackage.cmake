# The package an outside project finds with find_package(Tavix): the public
# headers, the host library and the targets the application runtime exports
# (installed by app/), with tavix_add_application.
set(TAVIX_PACKAGE_DIR lib/cmake/Tavix)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/interface/tavix DESTINATION include)
install(TARGETS qorven EXPORT TavixTargets LIBRARY DESTINATION lib)
install(EXPORT TavixTargets NAMESPACE Tavix:: DESTINATION ${TAVIX_PACKAGE_DIR})
# The compilers the runtime was built with: an application's compile takes
# their own headers, and GCC's and clang's cannot stand in for each other.
file(WRITE ${CMAKE_BINARY_DIR}/TavixCompiler.cmake
     "set(TAVIX_SDK_C_COMPILER ${CMAKE_C_COMPILER})\n"
     "set(TAVIX_SDK_CXX_COMPILER ${CMAKE_CXX_COMPILER})\n"
     "set(TAVIX_SDK_COMPILER_ID ${CMAKE_CXX_COMPILER_ID})\n")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/TavixConfig.cmake ${CMAKE_BINARY_DIR}/TavixCompiler.cmake
              ${CMAKE_CURRENT_LIST_DIR}/TavixApplication.cmake
              ${CMAKE_CURRENT_LIST_DIR}/TavixCheckExports.cmake
              ${CMAKE_CURRENT_LIST_DIR}/TavixUnwindSections.cmake
              ${CMAKE_CURRENT_LIST_DIR}/TavixCheckPortable.sh
        DESTINATION ${TAVIX_PACKAGE_DIR})
