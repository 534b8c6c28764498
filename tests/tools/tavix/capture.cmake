# The capturing subcommands (shot, record, play, test, trace) of the
# installed SDK, on both hosts: the checks of frames, scripts, the virtual
# clock, sound and traces, and their refusals. Included by CMakeLists.txt.
set(CAPTURE_CHECKS bash ${CMAKE_CURRENT_SOURCE_DIR}/capture_checks.sh ${TAVIX})
set(SHOWCASE $<TARGET_FILE:showcase>)
set(PROBE $<TARGET_FILE:capture_probe>)
set(REPLAY ${CMAKE_SOURCE_DIR}/tests/showcase/replay)
set(CAPTURE_DATA ${CMAKE_CURRENT_SOURCE_DIR}/capture)
set(capture_tests "")

# tavix test exits 0 only when every frame matches its file.
# A headless shot is the frame the window shows: docs/showcase.png is the
# showcase's window as captured from the X server (tests/showcase checks it
# against a live one), and every frame without input equals it.
add_test(NAME tavix.capture.shot_is_the_window_capture
         COMMAND ${TAVIX} test ${SHOWCASE} ${CAPTURE_DATA}/nothing.tvi
                 --expect 1:${CMAKE_SOURCE_DIR}/docs/showcase.png
                 --expect 5:${CMAKE_SOURCE_DIR}/docs/showcase.png -- --frames 10)
add_test(NAME tavix.capture.same_bytes_on_both_hosts
         COMMAND ${CAPTURE_CHECKS} same_bytes ${SHOWCASE} ${REPLAY}/ball.tvi 50)
add_test(NAME tavix.capture.beep_on_both_hosts
         COMMAND ${CAPTURE_CHECKS} beep ${SHOWCASE} ${REPLAY}/ball.tvi)
# Keys typed into the showcase's window (a private Xvfb, xdotool) come out
# as a script, and that script replayed ends the showcase at the frame where
# Escape was recorded.
add_test(NAME tavix.capture.record_input COMMAND ${CAPTURE_CHECKS} record_input ${SHOWCASE})
# And under tavix play the window itself (a private Xvfb) shows the headless
# shot, pixel for pixel; closing it (SIGINT, which the host takes as the
# window's close request) ends the run.
add_test(NAME tavix.capture.window_shows_the_shot
         COMMAND ${CAPTURE_CHECKS} window ${SHOWCASE} ${CAPTURE_DATA}/nothing.tvi)
# The README's example, copied as a user would.
add_test(NAME tavix.capture.readme_example
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/testing_section.sh ${CMAKE_SOURCE_DIR}/README.md
                 ${TAVIX_SDK} ${SHOWCASE} ${REPLAY})
# A headless Windows run takes a private X server, whatever DISPLAY names
# (here a display nobody serves).
add_test(NAME tavix.capture.headless_ignores_display
         COMMAND ${EXPECT_RUN} --exit 0 --env DISPLAY=:4093 -- ${TAVIX} test --windows ${PROBE}
                 ${CAPTURE_DATA}/nothing.tvi --fixed-step 20 --expect 10:${CAPTURE_DATA}/probe-10.png)
list(APPEND capture_tests tavix.capture.headless_ignores_display)
# Without a sound device, a windowed record still writes its animation.
add_test(NAME tavix.capture.no_sound_device COMMAND ${CAPTURE_CHECKS} no_sound_device ${PROBE})
list(APPEND capture_tests tavix.capture.no_sound_device)
list(APPEND capture_tests tavix.capture.readme_example tavix.capture.record_input
     tavix.capture.window_shows_the_shot tavix.capture.shot_is_the_window_capture
     tavix.capture.same_bytes_on_both_hosts tavix.capture.beep_on_both_hosts)

add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pattern.wav
                   COMMAND pattern_wav ${CMAKE_CURRENT_BINARY_DIR}/pattern.wav DEPENDS pattern_wav
                   VERBATIM)
add_custom_target(capture_pattern ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/pattern.wav)

foreach(host IN ITEMS linux windows)
  set(on_host "")
  if(host STREQUAL "windows")
    set(on_host --windows)
  endif()
  # The showcase driven by the committed script under the virtual clock:
  # the committed frames, on every run (the README's example).
  add_test(NAME tavix.capture.replay.${host}
           COMMAND ${TAVIX} test ${on_host} ${SHOWCASE} ball.tvi --fixed-step 16
                   --expect 30:ball-30.png --expect 50:ball-50.png)
  set_tests_properties(tavix.capture.replay.${host} PROPERTIES WORKING_DIRECTORY ${REPLAY})
  # The probe's bar follows its clock: 9 presents of 20 ms and 9 sleeps of
  # 10 ms before frame 10 put it at x 270.
  add_test(NAME tavix.capture.fixed_step.${host}
           COMMAND ${TAVIX} test ${on_host} ${PROBE} ${CAPTURE_DATA}/nothing.tvi --fixed-step 20
                   --expect 10:${CAPTURE_DATA}/probe-10.png)
  add_test(NAME tavix.capture.audio.${host}
           COMMAND ${CAPTURE_CHECKS} audio ${host} ${PROBE} ${CMAKE_CURRENT_BINARY_DIR}/pattern.wav)
  add_test(NAME tavix.capture.trace.${host} COMMAND ${CAPTURE_CHECKS} trace ${host} ${PROBE})
  # A probe that stops presenting after frame 1 (argument -1) is ended by
  # --timeout.
  add_test(NAME tavix.capture.timeout.${host}
           COMMAND ${CAPTURE_CHECKS} timeout ${host} ${PROBE} ${CAPTURE_DATA})
  list(APPEND capture_tests tavix.capture.timeout.${host})
  list(APPEND capture_tests tavix.capture.replay.${host} tavix.capture.fixed_step.${host}
       tavix.capture.audio.${host} tavix.capture.trace.${host})
endforeach()

# Refusals: one line and a non-zero status.
# name | status | standard error | arguments (, between) | environment
# An application that never ends (argument -1) shows what is checked
# before the run starts.
set(C ${CAPTURE_DATA})
foreach(case IN ITEMS
        "unknown_event|1|tavix test: ${C}/unknown_event.tvi: line 3: unknown event 'jump'|test,${PROBE},${C}/unknown_event.tvi,--expect,1:${C}/probe-10.png"
        "frame_backwards|1|tavix play: ${C}/backwards.tvi: line 2: frame 4 comes after frame 9|play,--headless,${PROBE},${C}/backwards.tvi"
        "unknown_key|1|tavix shot: ${C}/unknown_key.tvi: line 1: unknown key name 'SHIFT'|shot,${PROBE},--script,${C}/unknown_key.tvi,--frame,1,-o,${F}/x.png"
        "cut_line|1|tavix play: ${C}/cut.tvi: line 2: the line is cut off (no end of line)|play,--headless,${PROBE},${C}/cut.tvi"
        "unwritable_png|1|tavix shot: cannot write ${F}/missing/x.png: No such file or directory|shot,${PROBE},--frame,2,-o,${F}/missing/x.png,--,-1"
        "unwritable_trace|1|tavix trace: cannot write ${F}/missing/t.txt: No such file or directory|trace,${PROBE},-o,${F}/missing/t.txt,--,-1"
        "unwritable_wav|1|tavix record: cannot write ${F}/missing/x.wav: No such file or directory|record,${PROBE},--headless,--audio,${F}/missing/x.wav,--,-1"
        "frames_backwards|1|tavix record: --frames: '5:2' is not A:B with 1 <= A <= B|record,${PROBE},--frames,5:2,-o,${F}/x.png"
        "never_presented|1|tavix shot: the application ended after 3 presents, before frame 9|shot,${PROBE},--frame,9,-o,${F}/x.png,--,3"
        "bad_frame|1|tavix shot: --frame: '0' is not a frame number (from 1) or a range FIRST-LAST|shot,${PROBE},--frame,0,-o,${F}/x.png"
        "nothing_to_record|1|tavix record: nothing to record: give --frames A:B -o OUT, --audio OUT.wav or --input OUT.tvi|record,${PROBE}"
        "input_without_display|1|tavix record: --input records what a person plays in the window, and no display can show one (DISPLAY is unset)|record,${PROBE},--input,${F}/x.tvi,--,-1"
        "input_dead_display|1|tavix record: --input records what a person plays in the window, and no display can show one (DISPLAY :4093 does not answer)|record,${PROBE},--input,${F}/x.tvi,--,-1|DISPLAY=:4093"
        "input_headless|1|tavix record: --input records what a person plays in the window: not with --headless or --script|record,${PROBE},--headless,--input,${F}/x.tvi"
        "unknown_family|1|tavix trace: --slots: unknown family 'disk' (families: console,graphics,layers,input,files,paths,clock,audio,threads,sync,heap,dispatch, or all)|trace,${PROBE},--slots,disk"
        "expect_size|1|tavix test: ${C}/small.png: is 4 x 4, the display 960 x 640|test,${PROBE},${C}/nothing.tvi,--expect,1:${C}/small.png"
        "not_application|1|tavix shot: ${F}/notes.txt: ${not_app}|shot,${F}/notes.txt,--frame,1,-o,${F}/x.png")
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name status stderr arguments environment)
  string(REPLACE "," ";" arguments "${arguments}")
  set(expect_environment "")
  if(environment)
    set(expect_environment --env ${environment})
  endif()
  add_test(NAME tavix.capture.refuses.${name}
           COMMAND ${EXPECT_RUN} --exit ${status} --stderr "${stderr}\\n" ${expect_environment} --
                   ${TAVIX} ${arguments})
  list(APPEND capture_tests tavix.capture.refuses.${name})
endforeach()

set_tests_properties(${capture_tests} PROPERTIES FIXTURES_REQUIRED "tavix_sdk;tavix_files"
                     TIMEOUT 180 ENVIRONMENT "${TAVIX_TEST_ENVIRONMENT}"
                     ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
