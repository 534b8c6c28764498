# The window's input state machines and the start screen's text, driven with
# message values directly.
set(WINDOW_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/window)
tavix_add_gtest(window_logic_tests SOURCES
  ${WINDOW_TEST_DIR}/hid_key_test.cpp
  ${WINDOW_TEST_DIR}/window_messages_test.cpp
  ${WINDOW_TEST_DIR}/pointer_test.cpp
  ${WINDOW_TEST_DIR}/splash_test.cpp
  LIBS qorven_window_logic)
