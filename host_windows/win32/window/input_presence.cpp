// Whether a keyboard and a mouse are there, as the table's presence values.
#include <windows.h>

#include "host_run.h"

namespace qorven {
namespace {

constexpr uint32_t kPresent = 3;

bool input_presence_fill_table(HostRun& run) {
  run.api.keyboard_caps = GetKeyboardType(0) != 0 ? kPresent : 0;
  run.api.mouse_caps = GetSystemMetrics(SM_MOUSEPRESENT) != 0 ? kPresent : 0;
  return true;
}

}  // namespace

extern const HostSubsystem InputPresenceSubsystem{nullptr, input_presence_fill_table, nullptr,
                                                  nullptr};

}  // namespace qorven
