# tavix_add_string_kernels(<target>): the vector kernels in a target, each
# file compiled for its instruction set. Their loops must stay loops: the
# compiler would otherwise turn some into calls of the very functions they
# implement (clang has no flag for GCC's pass, only -fno-builtin).
set(_TAVIX_STRING_KERNEL_DIR ${CMAKE_CURRENT_LIST_DIR})
function(tavix_add_string_kernels target)
  set(dir ${_TAVIX_STRING_KERNEL_DIR})
  target_sources(${target} PRIVATE ${dir}/cpu_features.cpp ${dir}/kernel_choice.cpp
                                   ${dir}/kernels_sse2.cpp ${dir}/kernels_avx2.cpp)
  set_source_files_properties(
    ${dir}/kernels_sse2.cpp ${dir}/kernels_avx2.cpp TARGET_DIRECTORY ${target}
    PROPERTIES COMPILE_OPTIONS
               $<IF:$<CXX_COMPILER_ID:GNU>,-fno-tree-loop-distribute-patterns,-fno-builtin>)
  set_property(SOURCE ${dir}/kernels_avx2.cpp TARGET_DIRECTORY ${target} APPEND
               PROPERTY COMPILE_OPTIONS -mavx2)
endfunction()

# The kernels built natively, for their tests and benchmarks (sanitized like
# the rest of the native code).
add_library(tavix_string_kernels STATIC)
tavix_add_string_kernels(tavix_string_kernels)
target_include_directories(tavix_string_kernels PUBLIC ${CMAKE_CURRENT_LIST_DIR})
tavix_sanitize(tavix_string_kernels)
