# The program heap: plain memory work over two page callbacks, so it builds
# and is tested on any host.
add_library(qorven_program_heap STATIC
  ${CMAKE_CURRENT_LIST_DIR}/program_heap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_addresses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_slots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_tree.cpp)
target_include_directories(qorven_program_heap PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qorven_program_heap PUBLIC tavix_interface)
set_target_properties(qorven_program_heap PROPERTIES CXX_VISIBILITY_PRESET hidden
                      VISIBILITY_INLINES_HIDDEN ON)
tavix_sanitize(qorven_program_heap)
