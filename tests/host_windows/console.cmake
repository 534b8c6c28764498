# The console and clock slots' platform-free rules.
tavix_add_gtest(console_logic_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/console/console_text_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/console/clock_arithmetic_test.cpp
                LIBS qorven_console_logic)
