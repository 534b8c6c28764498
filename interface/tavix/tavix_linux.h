/** \file
 * The further exports of the Linux host library `libqorven.so`, in the
 * platform's own convention. The application start-up code calls them;
 * applications do not. */
#ifndef TAVIX_TAVIX_LINUX_H
#define TAVIX_TAVIX_LINUX_H

#include <tavix/tavix.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Stores the argument line that the next TavixRun() serves as
 * tavix_api::arguments: at most 4095 bytes are kept, null stores the empty
 * text. Returns the length of the whole line. */
int tavix_linux_set_arguments(const char* line);
/** Starts the multimedia layer (SDL's window, input and audio) over `api`,
 * replacing its graphics, input and audio slots. Returns the service bits
 * it offers: #SERVICE_GRAPHICS | #SERVICE_INPUT when the display starts,
 * #SERVICE_AUDIO when audio does; 0 when its buffers cannot be allocated
 * (the slots then stay inert). TavixRun() calls it. */
uint64_t tavix_linux_multimedia_init(tavix_api* api);
/** Stops the multimedia layer again: closes the window and the audio
 * device and frees the layers. TavixRun() calls it at the end of a run. */
void tavix_linux_multimedia_cleanup(void);

#ifdef __cplusplus
}
#endif
#endif
