// TavixRun of qorven.dll: the console, then every subsystem's part in the
// run's life, negotiation between filling the table and starting the run,
// and the end of the process with the exit code. It never returns.
#include <windows.h>

#include "console.h"
#include "executable.h"
#include "host_run.h"
#include "negotiation.h"

namespace qorven {
namespace {

tavix_api Api{};

void fill_table_header(tavix_api& api) {
  api.size = TAVIX_API_SIZE;
  api.api_level = TAVIX_API_LEVEL;
  api.text_write = text_write;
  api.text_style = text_style;
  api.display_width = TAVIX_DISPLAY_WIDTH;
  api.display_height = TAVIX_DISPLAY_HEIGHT;
}

}  // namespace
}  // namespace qorven

extern "C" __declspec(dllexport) TAVIX_CALL int32_t
    TavixRun(tavix_entry entry, const tavix_descriptor* descriptor) {
  using namespace qorven;
  HostRun run{Api, kOfferedServicesBase, 1, graphical_application()};
  console_setup(run.graphical);
  fill_table_header(run.api);
  if (subsystems_fill_table(run) &&
      negotiation_accepts(entry != nullptr, descriptor, run.offered, host_report) &&
      subsystems_run_start(run))
    run.exit_code = entry(&run.api);
  subsystems_run_end(run);
  console_release();
  ExitProcess(static_cast<UINT>(run.exit_code));
}
