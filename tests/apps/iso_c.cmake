# Every ISO C function links into an application with the default bindings,
# and those that need a capability the bindings lack refuse in ISO C's way,
# with newlib's error numbers (ENOSYS 88), without ending the run.
tavix_add_probe(probe_iso_c host iso_c/probe_iso_c.c iso_c/iso_c_functions.c)
target_compile_options(probe_iso_c PRIVATE -fno-builtin)
string(CONCAT _iso_c_expected
  "0 functions missing\\n"
  "remove: -1, errno 88\\nrename: -1, errno 88\\nfopen: 0, errno 88\\ntmpfile: 0, errno 88\\n"
  "clock: -1, errno 88\\nsystem(NULL): 0, errno 0\\nsystem: -1, errno 88\\n"
  "raise: -1, errno 88\\ngetenv: 0, errno 0\\n"
  "aligned_alloc 64: 1, errno 0\\naligned_alloc 16: 1, errno 0\\ntime: 1, errno 0\\n")
tavix_expect_run(app_iso_c.links_and_refuses HOST_RUN --stdout "${_iso_c_expected}" --
                 ${TAVIX_PROBE_HOST_DIR}/probe_iso_c)
# With the standard C layer, whose definitions take the place of newlib's
# remove, rename and tmpfile, the same functions must still all link.
tavix_add_application(probe_iso_c_stdc STDC SOURCES iso_c/probe_iso_c.c iso_c/iso_c_functions.c
                      OUTPUT_DIRECTORY ${TAVIX_PROBE_HOST_DIR})
target_compile_options(probe_iso_c_stdc PRIVATE -fno-builtin)

tavix_add_probe(probe_cmath host iso_c/probe_cmath.cpp)
tavix_expect_run(app_iso_c.cmath HOST_RUN
  --stdout "sqrt 1.414214, hypot 5, floor -3, fma 7, isnan 1, signbit 1\\nfloat 1.414, long double 1.414214, pow 1024\\n"
  -- ${TAVIX_PROBE_HOST_DIR}/probe_cmath)
