// Files and volumes as one entry of the host's subsystem list: the slots and
// the volume walk when the table is filled, the leftover files at the end.
// Their two reports go out as every host diagnostic does.
#include "console.h"
#include "files_report.h"
#include "files_subsystem.h"
#include "host_run.h"

namespace qorven {

void files_report(const char* text) {
  host_report(text);
}

namespace {

bool files_host_fill_table(HostRun& run) {
  files_fill_table(&run.api);
  files_run_start(&run.api);
  return true;
}

Ending files_host_run_end(HostRun&) {
  files_run_end();
  return Ending::ended;
}

}  // namespace

extern const HostSubsystem FilesSubsystem{nullptr, files_host_fill_table, nullptr,
                                          files_host_run_end};

}  // namespace qorven
