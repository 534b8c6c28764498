tavix_add_gtest(program_heap_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_trace_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_reference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_pages.cpp
  LIBS qorven_program_heap)
