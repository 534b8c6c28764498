# The main-thread dispatch queue, served by the scheduler's main work.
add_library(qorven_dispatch STATIC ${CMAKE_CURRENT_LIST_DIR}/dispatch.cpp)
target_include_directories(qorven_dispatch PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qorven_dispatch PUBLIC qorven_thread tavix_interface)
tavix_sanitize(qorven_dispatch)
