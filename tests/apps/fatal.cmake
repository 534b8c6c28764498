# Fatal exits end the run with 1 and skip the destructors; an uncaught
# exception first names its type and what().
tavix_add_probe(probe_fatal host probe_fatal.cpp)
tavix_add_probe(probe_fatal_fake fake probe_fatal.cpp)
tavix_add_probe(probe_constructor_abort host probe_constructor_abort.cpp)
set(FATAL_APP ${TAVIX_PROBE_HOST_DIR}/probe_fatal)

tavix_expect_run(app_fatal.none HOST_RUN --stdout "main returned\\ndestructor ran\\n" --
                 ${FATAL_APP} none)
# An exit function registered after the destructor runs before it.
tavix_expect_run(app_fatal.atexit HOST_RUN
                 --stdout "main returned\\nexit function ran\\ndestructor ran\\n" -- ${FATAL_APP} atexit)
tavix_expect_run(app_fatal.abort HOST_RUN --exit 1 --stdout "C++ runtime: abort\\n" --
                 ${FATAL_APP} abort)
tavix_expect_run(app_fatal._exit HOST_RUN --exit 1 --stdout "C++ runtime: unexpected exit\\n" --
                 ${FATAL_APP} _exit)
tavix_expect_run(app_fatal.exit HOST_RUN --exit 1
                 --stdout "destructor ran\\nC++ runtime: unexpected exit\\n" -- ${FATAL_APP} exit)
tavix_expect_run(app_fatal.uncaught_exception HOST_RUN --exit 1
                 --stdout "C++ runtime: uncaught exception of type std::runtime_error: nobody catches this\\nC++ runtime: abort\\n"
                 -- ${FATAL_APP} uncaught)
tavix_expect_run(app_fatal.rejected_free FAKE_RUN --env TAVIX_FAKE_FREE_RESULT=1 --exit 1
                 --stdout "C++ runtime: invalid free or heap release failure\\n" --
                 ${TAVIX_PROBE_FAKE_DIR}/probe_fatal_fake free)
tavix_expect_run(app_fatal.abort_in_constructor HOST_RUN --exit 1
                 --stdout "C++ runtime: abort\\n" -- ${TAVIX_PROBE_HOST_DIR}/probe_constructor_abort)
# exit on a worker runs the exit functions; off the thread that runs start
# there is nowhere to return to, and the process ends with 1.
tavix_expect_run(app_fatal.worker_exit HOST_RUN --exit 1
                 --stdout "destructor ran\\nC++ runtime: unexpected exit\\n" -- ${FATAL_APP} worker_exit)
tavix_expect_run(app_fatal.worker_abort HOST_RUN --exit 1 --stdout "C++ runtime: abort\\n" --
                 ${FATAL_APP} worker_abort)
