# The example under the real host, and a variant whose object file has the
# sections of priorities 101 and 102 swapped (GCC names them .00101, clang
# .101), so that the link orders the two constructors the other way round.
tavix_expect_run(app_example.run HOST_RUN
                 --stdout "C++ CONSTRUCTORS STL RTTI EXCEPTIONS PASS\\nC++ GLOBAL DESTRUCTOR PASS\\n"
                 -- $<TARGET_FILE:example>)

add_library(example_swapped_objects OBJECT ${CMAKE_SOURCE_DIR}/example/example.cpp)
target_link_libraries(example_swapped_objects PRIVATE Tavix::application)
set(SWAPPED_OBJECT ${CMAKE_CURRENT_BINARY_DIR}/example_swapped.o)
add_custom_command(
  OUTPUT ${SWAPPED_OBJECT}
  COMMAND ${TAVIX_OBJCOPY} --rename-section .init_array.00101=.init_array.00102
          --rename-section .init_array.00102=.init_array.00101
          --rename-section .init_array.101=.init_array.102
          --rename-section .init_array.102=.init_array.101
          $<TARGET_OBJECTS:example_swapped_objects> ${SWAPPED_OBJECT}
  DEPENDS $<TARGET_OBJECTS:example_swapped_objects> VERBATIM)
tavix_add_probe(example_swapped host ${SWAPPED_OBJECT})
tavix_expect_run(app_example.swapped_priorities HOST_RUN --exit 1
                 --stdout "C++ FEATURE TEST FAILED\\n" -- $<TARGET_FILE:example_swapped>)

# A heap that fails from the start: the first constructor that allocates
# throws, and with no exception memory yet the run ends through abort.
tavix_add_probe(example_fake fake ${CMAKE_SOURCE_DIR}/example/example.cpp)
tavix_expect_run(app_example.heap_exhausted FAKE_RUN --env TAVIX_FAKE_HEAP_EXHAUSTED=1 --exit 1
                 --stdout "C++ runtime: abort\\n" -- $<TARGET_FILE:example_fake>)
