// State and entry points that the files of libqorven.so share.
#pragma once

#include <tavix/tavix.h>
#include <tavix/tavix_linux.h>

#include <cstdint>

#define TAVIX_EXPORT __attribute__((visibility("default")))

extern "C" {
TAVIX_EXPORT TAVIX_CALL int32_t TavixRun(tavix_entry entry, const tavix_descriptor* descriptor);
TAVIX_EXPORT int tavix_linux_set_arguments(const char* line);
TAVIX_EXPORT uint64_t tavix_linux_multimedia_init(tavix_api* api);
TAVIX_EXPORT void tavix_linux_multimedia_cleanup(void);
}

namespace qorven {

// The interface table served to the application.
extern tavix_api Api;

// Each subsystem stores its own slots into the freshly cleared table.
void console_fill_table(tavix_api& api);
void heap_fill_table(tavix_api& api);
void inert_fill_table(tavix_api& api);
void threads_fill_table(tavix_api& api);
void sync_fill_table(tavix_api& api);
void dispatch_fill_table(tavix_api& api);
void clock_fill_table(tavix_api& api);
void files_fill_table(tavix_api& api);
void paths_fill_table(tavix_api& api);

// Run start and end hooks (the list in tavix.cpp walks them).
void workers_allow();
bool workers_shutdown();
void dispatch_discard_all();
void files_reset();
void paths_reset();
void fault_reports_install();
void fault_reports_remove();
// SIGINT and SIGTERM over a run: a close request first, the signal's own
// end when nothing polls within the grace period or a second one comes.
void stop_signals_install();
void stop_signals_remove();
// True once after a stop signal: input_poll then publishes Escape as for the
// window's close button.
bool stop_signal_take_close_request();
// The calling worker's alternate stack for fault reports.
void fault_reports_worker(uint64_t slot);

}  // namespace qorven
