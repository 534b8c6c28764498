# The capture layer's cost on a showcase-like frame when it keeps nothing,
# timed against the host's own table.
tavix_add_benchmark(capture_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_bench.cpp
                    LIBS qorven tavix_capture)
