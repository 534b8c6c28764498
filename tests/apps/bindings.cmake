# The standard library bindings under the fake host.
tavix_add_probe(probe_bindings fake probe_bindings.cpp)
# The probe calls the bindings themselves: no folding of realloc(null, n)
# into malloc or of malloc-free pairs into nothing.
target_compile_options(probe_bindings PRIVATE -fno-builtin)
set(BINDINGS_APP ${TAVIX_PROBE_FAKE_DIR}/probe_bindings)

foreach(case IN ITEMS heap aligned descriptors)
  tavix_expect_run(app_bindings.${case} FAKE_RUN --stdout "ok\\n" -- ${BINDINGS_APP} ${case})
endforeach()
tavix_expect_run(app_bindings.exhausted FAKE_RUN --env TAVIX_FAKE_HEAP_EXHAUSTED=1
                 --stdout "ok\\n" -- ${BINDINGS_APP} exhausted)

string(REPEAT x 299 X299)
string(REPEAT y 127 Y127)
tavix_expect_run(app_bindings.write_in_pieces FAKE_RUN --env TAVIX_FAKE_TRACE=1
                 --stdout "${X299}\\nwrite returned 300\\n"
                 --stderr "descriptor 32 1.0 1528 19 0x6f\\ntext_write 127\\ntext_write 127\\ntext_write 46\\ntext_write 19\\n"
                 -- ${BINDINGS_APP} write300)
tavix_expect_run(app_bindings.zero_in_second_piece FAKE_RUN
                 --stdout "${Y127}\\nwrite returned 127, errno 22\\n" -- ${BINDINGS_APP} zero150)
tavix_expect_run(app_bindings.zero_in_first_piece FAKE_RUN
                 --stdout "\\nwrite returned -1, errno 22\\n" -- ${BINDINGS_APP} zero10)

tavix_expect_run(app_bindings.time_of_day FAKE_RUN --stdout "1700000000 s 123456 us\\n" --
                 ${BINDINGS_APP} time)
tavix_expect_run(app_bindings.time_slot_missing FAKE_RUN --env TAVIX_FAKE_NULL=time_unix
                 --stdout "gettimeofday returned -1, errno 5\\n" -- ${BINDINGS_APP} time)
tavix_expect_run(app_bindings.time_unavailable FAKE_RUN --env TAVIX_FAKE_TIME_UNIX=0
                 --stdout "gettimeofday returned -1, errno 5\\n" -- ${BINDINGS_APP} time)
# stdio output is buffered by newlib (no descriptor is a terminal) and must
# still reach the console when the run ends.
tavix_expect_run(app_bindings.stdio_flushed FAKE_RUN --stdout "printed 42 through stdio\\n" --
                 ${BINDINGS_APP} printf)
