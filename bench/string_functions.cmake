tavix_add_benchmark(string_functions_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/string_functions_bench.cpp
  LIBS tavix_string_kernels)
