# The fiber platform layer, the scheduler with its synchronisation, and the
# main-thread dispatch queue, each driven directly with a fake clock.
set(THREAD_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
if(NOT WIN32)
  tavix_add_gtest(fiber_tests SOURCES ${THREAD_TEST_DIR}/fiber_test.cpp LIBS qorven_platform_fiber)
endif()
tavix_add_gtest(thread_tests SOURCES ${THREAD_TEST_DIR}/thread_test.cpp
                ${THREAD_TEST_DIR}/thread_abi_test.cpp ${THREAD_TEST_DIR}/thread_abi_probe.S
                ${THREAD_TEST_DIR}/sync_test.cpp LIBS qorven_thread)
tavix_add_gtest(dispatch_tests SOURCES ${THREAD_TEST_DIR}/dispatch_test.cpp LIBS qorven_dispatch)
