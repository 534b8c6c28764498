# The shape of linked applications: exports, needed library, run path,
# segments, and the example's constructors in the order start runs them.
set(CHECK_ELF ${CMAKE_CURRENT_SOURCE_DIR}/check_elf.sh)
# The compilers name the example's constructors of priority 101 and 102 and
# its plain one differently; the runtime's own (eh_alloc.cc) comes from GCC.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(first _GLOBAL__I_000101)
  set(second _GLOBAL__I_000102)
  set(plain _GLOBAL__sub_I_example.cpp)
else()
  set(first _GLOBAL__sub_I.00101_tavix_cpp_main)
  set(second _GLOBAL__sub_I.00102_tavix_cpp_main)
  set(plain _GLOBAL__sub_I_tavix_cpp_main)
endif()
add_test(NAME app_layout.example
         COMMAND bash ${CHECK_ELF} $<TARGET_FILE:example> ${first} ${second} ${plain}
                 _GLOBAL__sub_I_eh_alloc.cc)
add_test(NAME app_layout.example_swapped
         COMMAND bash ${CHECK_ELF} $<TARGET_FILE:example_swapped> ${second} ${first} ${plain}
                 _GLOBAL__sub_I_eh_alloc.cc)
add_test(NAME app_layout.c_application COMMAND bash ${CHECK_ELF} $<TARGET_FILE:probe_c>)
