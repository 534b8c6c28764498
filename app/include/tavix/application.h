/* What a TAVIX application supplies to the application runtime. */
#ifndef TAVIX_APPLICATION_H
#define TAVIX_APPLICATION_H

#include <stdint.h>

#include <tavix/tavix.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The application's main function: called once the table is checked and the
 * static constructors have run; its result is the exit code. */
int32_t tavix_cpp_main(const tavix_api* api);

/* Service bits the application needs beyond SERVICES_STARTUP (default 0).
 * Define it in the application to require more, for example SERVICE_AUDIO. */
extern uint64_t tavix_app_required_services;

#ifdef __cplusplus
}
#endif
#endif
