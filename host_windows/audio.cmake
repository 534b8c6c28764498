# The audio ring and its arithmetic: plain memory work under the Audio
# record's lock, built and tested on any host.
add_library(qorven_audio_ring STATIC ${CMAKE_CURRENT_LIST_DIR}/audio/audio_ring.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/audio/audio_message.cpp)
target_include_directories(qorven_audio_ring PUBLIC ${CMAKE_CURRENT_LIST_DIR}/audio)
tavix_sanitize(qorven_audio_ring)
