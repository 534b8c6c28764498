# The anchor of the Linux start-up rows (bench/linux_startup.sh): a plain SDL
# program that starts and stops video and events, and nothing else.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_executable(sdl_video_start ${CMAKE_CURRENT_LIST_DIR}/sdl_video_start.cpp)
target_link_libraries(sdl_video_start PRIVATE PkgConfig::BENCH_SDL2)
set_target_properties(sdl_video_start PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
