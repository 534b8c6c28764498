# An uncontended application mutex against a bare pthread mutex, inside the
# real TavixRun.
tavix_add_benchmark(mutex_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/mutex_bench.cpp LIBS qorven tavix_interface)
