/*
 * Holds C++ to the same 1576 bytes the C check demands.
 */
#include <tavix/tavix.h>

static_assert(sizeof(tavix_api) == 1576, "table size seen from C++");
