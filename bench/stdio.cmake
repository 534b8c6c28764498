# stdio under the standard C layer against the same C programs on glibc:
# the driver runs each as a process of its own and times it whole.
if(NOT TARGET tavix_application)
  return()
endif()
foreach(program IN ITEMS printf_lines file_loop stdin_read)
  tavix_add_application(bench_${program} STDC SOURCES ${CMAKE_CURRENT_LIST_DIR}/stdio/${program}.c)
  add_executable(bench_${program}_native ${CMAKE_CURRENT_LIST_DIR}/stdio/${program}.c)
  set_target_properties(bench_${program}_native PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                           ${CMAKE_BINARY_DIR}/bench-bin)
endforeach()
tavix_add_benchmark(stdio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/stdio_bench.cpp)
target_compile_definitions(stdio_bench PRIVATE
  PRINTF_TAVIX="$<TARGET_FILE:bench_printf_lines>"
  PRINTF_NATIVE="$<TARGET_FILE:bench_printf_lines_native>"
  FILES_TAVIX="$<TARGET_FILE:bench_file_loop>" FILES_NATIVE="$<TARGET_FILE:bench_file_loop_native>"
  STDIN_TAVIX="$<TARGET_FILE:bench_stdin_read>" STDIN_NATIVE="$<TARGET_FILE:bench_stdin_read_native>")
add_dependencies(stdio_bench bench_printf_lines bench_printf_lines_native bench_file_loop
                 bench_file_loop_native bench_stdin_read bench_stdin_read_native)
