# qorven.dll's window under Wine, driven from outside on a private X server.
# The Linux tree builds the driver (X clients, captures) and the probe
# application; the Windows tree builds what runs inside Wine, packs the
# Linux-built probe beside qorven.dll and runs the Linux-built driver.
set(WINE_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/wine)
set(WINE_DRIVER_NAME wine_window_tests)
set(WINE_PROBE_NAME window_probe)

if(NOT WIN32)
  if(TAVIX_SANITIZE)
    return()
  endif()
  # Only the Windows tree runs these: the probe packed with each carrier.
  set(WINE_PROBE_DIR ${CMAKE_BINARY_DIR}/tests-apps/wine)
  tavix_add_application(${WINE_PROBE_NAME} SOURCES ${WINE_TEST_DIR}/window_probe.c
                        OUTPUT_DIRECTORY ${WINE_PROBE_DIR} WINDOWS)
  tavix_add_application(${WINE_PROBE_NAME}_gui SOURCES ${WINE_TEST_DIR}/window_probe.c
                        OUTPUT_DIRECTORY ${WINE_PROBE_DIR} WINDOWS GUI)
  # The showcase's own test support: its Linux run, the private X server and
  # the X clients.
  add_executable(${WINE_DRIVER_NAME} ${WINE_TEST_DIR}/wine_session.cpp
                 ${WINE_TEST_DIR}/wine_window_test.cpp)
  target_link_libraries(${WINE_DRIVER_NAME} PRIVATE GTest::gtest_main showcase_test_support)
  set_target_properties(${WINE_DRIVER_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                       ${CMAKE_BINARY_DIR}/tests-bin)
  return()
endif()

add_executable(window_helper ${WINE_TEST_DIR}/window_helper.cpp)
add_executable(window_layer_tests ${WINE_TEST_DIR}/window_layer_test.cpp)
target_link_libraries(window_layer_tests PRIVATE GTest::gtest_main qorven_window_win32)
set_target_properties(window_helper window_layer_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                                  ${CMAKE_BINARY_DIR}/tests-bin)

if(NOT TAVIX_LINUX_TREE)
  return()
endif()
set(WINE_DRIVER ${TAVIX_LINUX_TREE}/tests-bin/${WINE_DRIVER_NAME})
set(WINE_DRIVER_ENVIRONMENT
    TAVIX_WINE_PREFIX=${TAVIX_WINE_PREFIX}
    TAVIX_WINE_PREFIX_SCRIPT=${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh
    TAVIX_WINDOW_HELPER=$<TARGET_FILE:window_helper>
    TAVIX_WINDOW_LAYER_TESTS=$<TARGET_FILE:window_layer_tests>)
set(WINE_DRIVER_CASES WineWindow.TheWindowLayerInsideAProcessWithADisplay
                      WineWithoutDisplay.TheWindowLayerGoesOnWithoutAWindow)
# The packed programs run under the tree's qorven.dll.
if(TARGET qorven)
  list(APPEND WINE_DRIVER_ENVIRONMENT
       TAVIX_QORVEN_DLL=$<TARGET_FILE:qorven>
       TAVIX_SHOWCASE=${TAVIX_LINUX_TREE}/bin/showcase.exe
       TAVIX_PROBE_CONSOLE=${TAVIX_LINUX_TREE}/tests-apps/wine/${WINE_PROBE_NAME}.exe
       TAVIX_PROBE_GUI=${TAVIX_LINUX_TREE}/tests-apps/wine/${WINE_PROBE_NAME}_gui.exe)
  list(APPEND WINE_DRIVER_CASES
       WineWindow.ShowcaseShowsTheCommittedPicture
       WineWindow.ShowcaseBallFollowsTheKeysAsOnLinux
       WineWindow.ShowcaseBeepPlaysTheSameFramesAsOnLinux
       WineWindow.RealKeysArriveAsUsageCodesAndCharacters
       WineWindow.AutoRepeatGivesOnePressAndACharacterPerRepeat
       WineWindow.PointerDragWheelAndFocusLoss
       WineWindow.GraphicalProgramShowsTheStartScreenThenItsOwnFrames
       WineWindow.ConsoleProgramShowsNoStartScreen
       WineWindow.CloseButtonEndsTheStartScreenWithoutEscapeThenGivesEscape
       WineWindow.FailedGraphicalProgramWithoutOutputShowsTheMessageBox
       WineWithoutDisplay.EveryProgramIsRefusedForWantOfGraphics)
endif()

foreach(case IN LISTS WINE_DRIVER_CASES)
  add_test(NAME wine_window.${case}
           COMMAND ${CMAKE_COMMAND} -E env ${WINE_DRIVER_ENVIRONMENT} ${WINE_DRIVER}
                   --gtest_filter=${case})
  set_tests_properties(wine_window.${case} PROPERTIES TIMEOUT 240)
endforeach()
