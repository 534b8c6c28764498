# Deep stack use without probes, on the main thread and a worker; the
# Windows tree runs the very same file through the carrier.
tavix_add_probe(probe_stack host probe_stack.cpp)
tavix_expect_run(app_stack.deep_array HOST_RUN --stdout "main thread: 33423361\\nworker: 33423361\\n"
                 -- ${TAVIX_PROBE_HOST_DIR}/probe_stack)
