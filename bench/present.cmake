# Frames per second of gfx_present (compose, upload, render) next to composition alone.
tavix_add_benchmark(present_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp
                    LIBS qorven_objects)
