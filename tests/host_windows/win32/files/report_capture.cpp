// The Wine test programs link the slots without the DLL's console: reports
// are kept for the test to read.
#include "report_capture.h"

#include "files_report.h"

namespace qorven {

namespace {
std::string Reports;
}

void files_report(const char* text) {
  Reports += text;
}

std::string test::take_files_reports() {
  std::string taken;
  taken.swap(Reports);
  return taken;
}

}  // namespace qorven
