# The shape of linked applications: exports, needed library, run path,
# segments, and the example's constructors in the order start runs them.
set(CHECK_ELF ${CMAKE_CURRENT_SOURCE_DIR}/check_elf.sh)
add_test(NAME app_layout.example
         COMMAND bash ${CHECK_ELF} $<TARGET_FILE:example> _GLOBAL__sub_I.00101_tavix_cpp_main
                 _GLOBAL__sub_I.00102_tavix_cpp_main _GLOBAL__sub_I_tavix_cpp_main
                 _GLOBAL__sub_I_eh_alloc.cc)
add_test(NAME app_layout.example_swapped
         COMMAND bash ${CHECK_ELF} $<TARGET_FILE:example_swapped>
                 _GLOBAL__sub_I.00102_tavix_cpp_main _GLOBAL__sub_I.00101_tavix_cpp_main
                 _GLOBAL__sub_I_tavix_cpp_main _GLOBAL__sub_I_eh_alloc.cc)
add_test(NAME app_layout.c_application COMMAND bash ${CHECK_ELF} $<TARGET_FILE:probe_c>)
