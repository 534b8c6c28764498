# Turn hand-offs and dispatch round trips, measured against a bare pthread
# ping-pong; runs the bodies inside the real TavixRun through the test harness.
if(TARGET tavix_harness)
  tavix_add_benchmark(threads_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/threads_bench.cpp
                      LIBS tavix_harness)
  target_include_directories(threads_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/host_linux)
endif()
