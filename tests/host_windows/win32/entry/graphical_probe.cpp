// Built for the graphical subsystem: its exit code says what the host
// reads from its executable's header (2 graphical, 0 not).
#include <windows.h>

#include "executable.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return qorven::graphical_application() ? 2 : 0;
}
