tavix_add_benchmark(files_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_bench.cpp
  LIBS qorven tavix_interface)
