# Crashing applications: each report names the crashing function and its
# caller, and the process ends with the signal's own status.
tavix_add_probe(probe_crash host probe_crash.cpp)
