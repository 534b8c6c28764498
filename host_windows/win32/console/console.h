// The console: its set-up at start, the text and style slots, and the
// host's own reports.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven {

// 1 when TavixRun allocated the console and must free it.
extern int32_t ConsoleOwned;

// Without a standard output, attaches to the parent's console, or else
// (not for a graphical application) allocates one.
void console_setup(bool graphical);
void console_release();

TAVIX_CALL void text_write(const char* text);
TAVIX_CALL int32_t text_style(uint32_t style);

// A diagnostic of the host: through text_write and to the debugger output.
void host_report(const char* text);

}  // namespace qorven
