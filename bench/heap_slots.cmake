# The Linux heap slots against the system allocator on the program heap's trace.
if(TARGET tavix_harness)
  tavix_add_benchmark(heap_slots_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/heap_slots_bench.cpp
                      LIBS tavix_harness)
endif()
