# TAVIX_SANITIZE: empty, "address;undefined" or "thread".
set(TAVIX_SANITIZE "" CACHE STRING "Sanitizers for the host side and the tests")
set(TAVIX_SANITIZE_FLAGS "")
if(TAVIX_SANITIZE)
  list(JOIN TAVIX_SANITIZE "," _tavix_sanitizers)
  set(TAVIX_SANITIZE_FLAGS -fsanitize=${_tavix_sanitizers} -fno-omit-frame-pointer)
  if("undefined" IN_LIST TAVIX_SANITIZE)
    list(APPEND TAVIX_SANITIZE_FLAGS -fno-sanitize-recover=undefined)
  endif()
endif()

# Sanitized code compiles at -O1 with line tables only: the level the
# sanitizers' own guides suggest, reports still name every frame (inlined ones
# too) by file and line, and the AddressSanitizer tree builds in 60% of the
# processor time of -O2 -g (its tests run as fast). The plain and clang trees
# test the optimised code.
set(TAVIX_SANITIZE_COMPILE_FLAGS -O1 -g1)

# Applied per target: the application side (newlib, freestanding) is never
# sanitized, because the sanitizer runtimes need glibc.
function(tavix_sanitize target)
  if(TAVIX_SANITIZE_FLAGS)
    target_compile_options(${target} PRIVATE ${TAVIX_SANITIZE_FLAGS} ${TAVIX_SANITIZE_COMPILE_FLAGS})
    target_link_options(${target} PRIVATE ${TAVIX_SANITIZE_FLAGS})
  endif()
endfunction()

# An unsanitized executable (every application) can load the sanitized host
# library only with the sanitizer's runtime preloaded: its path, or empty.
set(TAVIX_SANITIZER_PRELOAD "")
foreach(_tavix_runtime IN ITEMS address:libasan.so thread:libtsan.so)
  string(REPLACE ":" ";" _tavix_pair ${_tavix_runtime})
  list(GET _tavix_pair 0 _tavix_sanitizer)
  list(GET _tavix_pair 1 _tavix_library)
  if(_tavix_sanitizer IN_LIST TAVIX_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_tavix_library}
                    OUTPUT_VARIABLE TAVIX_SANITIZER_PRELOAD OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endforeach()
