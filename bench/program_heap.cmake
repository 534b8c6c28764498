tavix_add_benchmark(program_heap_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_heap_bench.cpp
                    LIBS qorven_program_heap)
