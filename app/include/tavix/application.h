/** \file
 * What a TAVIX application supplies to the application runtime, which links
 * the start-up code, the standard library bindings and newlib into it. */
#ifndef TAVIX_APPLICATION_H
#define TAVIX_APPLICATION_H

#include <stdint.h>

#include <tavix/tavix.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The application's main function, in the platform's own convention:
 * called on the main thread once the start-up code has checked the table
 * (API level 16 and 1488 bytes at least, text_write and the heap slots
 * present) and run the static constructors; its result is the exit code,
 * after the static destructors. */
int32_t tavix_cpp_main(const tavix_api* api);

/** Service bits the application needs beyond #SERVICES_STARTUP (default 0).
 * Define it in the application to require more, for example #SERVICE_AUDIO:
 * a host that does not offer them refuses the application (exit code 1). */
extern uint64_t tavix_app_required_services;

#ifdef __cplusplus
}
#endif
#endif
