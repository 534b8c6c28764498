// TavixRun of qorven.dll: the console, then one run through the host's
// subsystems (host_common/lifecycle.h), and the end of the process with the
// exit code. It never returns.
#include <windows.h>

#include "console.h"
#include "executable.h"
#include "host_run.h"
#include "negotiation.h"

namespace qorven {
namespace {

tavix_api Api{};

void report_refusal(const HostRun& run, bool entry_present, const tavix_descriptor* descriptor) {
  negotiation_report_refusal(entry_present, descriptor, run.offered, host_report);
}

}  // namespace
}  // namespace qorven

extern "C" __declspec(dllexport) TAVIX_CALL int32_t
    TavixRun(tavix_entry entry, const tavix_descriptor* descriptor) {
  using namespace qorven;
  HostRun run{Api, kServicesAlwaysOffered, 1, graphical_application()};
  console_setup(run.graphical);
  lifecycle::run(host_subsystems(), run, entry, descriptor, report_refusal);
  console_release();
  ExitProcess(static_cast<UINT>(run.exit_code));
}
