/* The addresses of every ISO C library function, for the link test. */
#ifndef TAVIX_TESTS_ISO_C_FUNCTIONS_H
#define TAVIX_TESTS_ISO_C_FUNCTIONS_H

#include <stddef.h>

typedef void (*iso_c_function)(void);

extern const iso_c_function IsoCFunctions[];
extern const size_t IsoCFunctionCount;

#endif
