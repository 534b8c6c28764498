/*
 * Compilation fails if C sees tavix_api at any other size.
 */
#include <tavix/tavix.h>

_Static_assert(sizeof(tavix_api) == 1576, "table size seen from C");
