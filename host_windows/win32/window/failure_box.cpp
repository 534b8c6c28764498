// The message box a failed graphical program shows when nobody can read its
// diagnostics.
#include "window.h"

namespace qorven {

void failure_box_show(int exit_code, bool graphical_application) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool nowhere_to_read = output == nullptr || output == INVALID_HANDLE_VALUE;
  if (exit_code == 0 || !graphical_application || !nowhere_to_read)
    return;
  MessageBoxW(Window, L"The program failed. Run it from a terminal to see diagnostic output.",
              L"TAVIX runtime", MB_OK | MB_ICONERROR);
}

}  // namespace qorven
