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

# Applied per target: the application side (newlib, freestanding) is never
# sanitized, because the sanitizer runtimes need glibc.
function(tavix_sanitize target)
  if(TAVIX_SANITIZE_FLAGS)
    target_compile_options(${target} PRIVATE ${TAVIX_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${TAVIX_SANITIZE_FLAGS})
  endif()
endfunction()
