/*
 * Compiling this file checks both headers as C++, with no runtime test.
 */
#include <tavix/keys.h>
#include <tavix/tavix.h>

static_assert(sizeof(tavix_api) == 1576, "table size seen from C++");
static_assert(TAVIX_MODIFIER_BIT(TAVIX_KEY_RIGHT_GUI) == 0x80, "modifier bits seen from C++");
