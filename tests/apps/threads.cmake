# Application threads under the real host: the main thread and a worker
# throwing and catching at the same time (500000 rounds of two throws each).
tavix_add_probe(probe_throw_race host probe_throw_race.cpp)
tavix_expect_run(app_threads.throw_race HOST_RUN --stdout "wrong: main 0 worker 0\\n" --
                 ${TAVIX_PROBE_HOST_DIR}/probe_throw_race 500000)
