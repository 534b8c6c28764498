# The fiber scheduler with its mutexes and conditions.
add_library(qorven_thread STATIC ${CMAKE_CURRENT_LIST_DIR}/thread.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/sync.cpp)
target_include_directories(qorven_thread PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qorven_thread PUBLIC qorven_platform_fiber tavix_interface)
tavix_sanitize(qorven_thread)
