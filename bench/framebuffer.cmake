tavix_add_benchmark(framebuffer_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/framebuffer_bench.cpp
  LIBS tavix_host_common)
