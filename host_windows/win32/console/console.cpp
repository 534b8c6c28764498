#include "console.h"

#include <windows.h>

#include <cstring>

#include "console_text.h"

namespace qorven {

int32_t ConsoleOwned = 0;

namespace {

bool handle_usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

uint32_t write_to_handle(void* handle, const char* bytes, uint32_t count) {
  DWORD written = 0;
  return WriteFile(handle, bytes, count, &written, nullptr) ? written : 0;
}

}  // namespace

void console_setup(bool graphical) {
  if (handle_usable(GetStdHandle(STD_OUTPUT_HANDLE)) || AttachConsole(ATTACH_PARENT_PROCESS))
    return;
  if (!graphical && AllocConsole())
    ConsoleOwned = 1;
}

void console_release() {
  if (ConsoleOwned)
    FreeConsole();
  ConsoleOwned = 0;
}

// The handle is fetched on every call: the application may have none at
// first and get one later, and nothing is buffered here.
TAVIX_CALL void text_write(const char* text) {
  if (text == nullptr || *text == '\0')
    return;
  console_write_pieces(text, std::strlen(text), write_to_handle, GetStdHandle(STD_OUTPUT_HANDLE));
}

TAVIX_CALL int32_t text_style(uint32_t style) {
  uint16_t attribute = 0;
  if (!console_style_attribute(style, &attribute))
    return -1;
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode))
    return 0;
  return SetConsoleTextAttribute(output, attribute) ? 0 : -1;
}

void host_report(const char* text) {
  text_write(text);
  OutputDebugStringA(text);
}

}  // namespace qorven
