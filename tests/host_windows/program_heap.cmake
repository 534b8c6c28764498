if(WIN32)
  set(PROGRAM_HEAP_ADDRESS_SPACE ${CMAKE_CURRENT_LIST_DIR}/program_heap_address_space_win32.cpp)
else()
  set(PROGRAM_HEAP_ADDRESS_SPACE ${CMAKE_CURRENT_LIST_DIR}/program_heap_address_space_posix.cpp)
endif()
set(PROGRAM_HEAP_LOCKSTEP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_lockstep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_reference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_pages.cpp
  ${PROGRAM_HEAP_ADDRESS_SPACE})

tavix_add_gtest(program_heap_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_heap_trace_test.cpp
  ${PROGRAM_HEAP_LOCKSTEP_SOURCES}
  LIBS qorven_program_heap)

# The fuzzer is a tool of the native trees; the Windows tree has no libFuzzer.
if(WIN32)
  return()
endif()

# The fuzzer runs the lockstep on call sequences it grows from its inputs. It
# compiles the heap's sources itself, so that their coverage guides it.
get_target_property(PROGRAM_HEAP_SOURCES qorven_program_heap SOURCES)
set(PROGRAM_HEAP_FUZZ_SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_heap_fuzz.cpp
                              ${PROGRAM_HEAP_LOCKSTEP_SOURCES} ${PROGRAM_HEAP_SOURCES})
set(PROGRAM_HEAP_FUZZ ${CMAKE_BINARY_DIR}/tests-bin/program_heap_fuzz)
# A bounded run from a fixed seed: the same inputs every time, a few seconds
# long. Inputs may be long from the start: long call sequences reach deep states.
set(PROGRAM_HEAP_FUZZ_RUN -seed=1 -runs=2000 -max_len=2048 -len_control=0)

function(program_heap_fuzz_test)
  add_test(NAME program_heap_fuzz_fixed_seed COMMAND ${PROGRAM_HEAP_FUZZ} ${PROGRAM_HEAP_FUZZ_RUN})
  set_tests_properties(program_heap_fuzz_fixed_seed PROPERTIES TIMEOUT 120 ${ARGN})
endfunction()

# A g++ tree cannot build a libFuzzer target itself: clang++ compiles one
# object per source into the build tree, which a test fixture brings up to date.
function(program_heap_fuzz_with_clang clangxx)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/program_heap_fuzz.dir)
  file(MAKE_DIRECTORY ${dir})
  set(werror "")
  if(TAVIX_WERROR)
    set(werror -Werror)
  endif()
  set(flags -std=c++20 -O1 -g -Wall -Wextra ${werror} -fno-omit-frame-pointer
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  set(includes "-I$<JOIN:$<TARGET_PROPERTY:qorven_program_heap,INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  get_target_property(gtest_includes GTest::gtest INTERFACE_INCLUDE_DIRECTORIES)
  list(REMOVE_ITEM gtest_includes ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  list(TRANSFORM gtest_includes PREPEND -isystem)
  set(objects "")
  foreach(source IN LISTS PROGRAM_HEAP_FUZZ_SOURCES)
    get_filename_component(name ${source} NAME)
    set(object ${dir}/${name}.o)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${clangxx} ${flags} ${includes} ${gtest_includes} -MD -MF ${object}.d -c ${source}
              -o ${object}
      DEPENDS ${source} DEPFILE ${object}.d COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  add_custom_command(
    OUTPUT ${PROGRAM_HEAP_FUZZ}
    COMMAND ${clangxx} ${flags} ${objects} $<TARGET_FILE:GTest::gtest> -pthread -o ${PROGRAM_HEAP_FUZZ}
    DEPENDS ${objects} VERBATIM)
  add_custom_target(program_heap_fuzz DEPENDS ${PROGRAM_HEAP_FUZZ})
  add_test(NAME program_heap_fuzz_build
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target program_heap_fuzz)
  set_tests_properties(program_heap_fuzz_build PROPERTIES TIMEOUT 600
                       FIXTURES_SETUP program_heap_fuzz)
  program_heap_fuzz_test(FIXTURES_REQUIRED program_heap_fuzz)
endfunction()

if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(program_heap_fuzz ${PROGRAM_HEAP_FUZZ_SOURCES})
  target_include_directories(program_heap_fuzz PRIVATE
                             $<TARGET_PROPERTY:qorven_program_heap,INCLUDE_DIRECTORIES>)
  target_link_libraries(program_heap_fuzz PRIVATE GTest::gtest)
  target_compile_options(program_heap_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(program_heap_fuzz PRIVATE -fsanitize=fuzzer)
  set_target_properties(program_heap_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                     ${CMAKE_BINARY_DIR}/tests-bin)
  tavix_sanitize(program_heap_fuzz)
  program_heap_fuzz_test()
elseif(NOT TAVIX_SANITIZE)
  find_program(TAVIX_CLANGXX clang++)
  if(TAVIX_CLANGXX)
    program_heap_fuzz_with_clang(${TAVIX_CLANGXX})
  else()
    add_test(NAME program_heap_fuzz_fixed_seed
             COMMAND ${CMAKE_COMMAND} -E echo
                     "clang++ not found: the program heap fuzzer needs it (Debian package clang)")
    set_tests_properties(program_heap_fuzz_fixed_seed PROPERTIES SKIP_REGULAR_EXPRESSION
                                                                 "clang\\+\\+ not found")
  endif()
endif()
