# Fiber switches, pooled fiber creation and scheduler turns.
tavix_add_benchmark(fiber_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/fiber_bench.cpp
                    LIBS qorven_thread)
