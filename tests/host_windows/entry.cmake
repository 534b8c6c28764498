# The entry's platform-free rules: negotiation and the command line.
tavix_add_gtest(entry_logic_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/entry/negotiation_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/entry/command_line_test.cpp LIBS qorven_entry_logic)
