# The program heap, its plain first-fit walk and glibc malloc on one trace; and
# the same trace through jemalloc and mimalloc, each in an executable of its own
# because linking either replaces malloc in the whole program.
set(PROGRAM_HEAP_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_heap_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/host_windows/program_heap/program_heap_reference.cpp)

function(program_heap_add_bench name)
  tavix_add_benchmark(${name} SOURCES ${PROGRAM_HEAP_BENCH_SOURCES} LIBS qorven_program_heap ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/host_windows/program_heap)
endfunction()

program_heap_add_bench(program_heap_bench)

foreach(malloc IN ITEMS jemalloc mimalloc)
  string(TOUPPER ${malloc} upper)
  find_library(PROGRAM_HEAP_BENCH_${upper} ${malloc})
  if(NOT PROGRAM_HEAP_BENCH_${upper})
    message(STATUS "program_heap_bench_${malloc} skipped: lib${malloc} not found")
    continue()
  endif()
  program_heap_add_bench(program_heap_bench_${malloc} ${PROGRAM_HEAP_BENCH_${upper}})
  target_compile_definitions(program_heap_bench_${malloc}
                             PRIVATE PROGRAM_HEAP_BENCH_MALLOC="${malloc}")
endforeach()
