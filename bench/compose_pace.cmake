# The composition's helpers at an application's pace: their processor time
# at 60 presents a second against the composition's own.
tavix_add_benchmark(compose_pace_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/compose_pace_bench.cpp
                    LIBS tavix_host_common)
