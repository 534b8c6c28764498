// The argument text: the process's command line after the program name, in
// UTF-8, in a buffer of exactly its size.
#include <windows.h>

#include <cstdlib>

#include "command_line.h"
#include "console.h"
#include "host_run.h"

namespace qorven {

char* Arguments = nullptr;

namespace {

char* arguments_utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0)
    return nullptr;
  auto* utf8 = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
  if (utf8 != nullptr &&
      WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size, nullptr, nullptr) != size) {
    std::free(utf8);
    return nullptr;
  }
  return utf8;
}

bool arguments_fill_table(HostRun& run) {
  const wchar_t* line = GetCommandLineW();
  Arguments = line != nullptr ? arguments_utf8(command_line_arguments(line)) : nullptr;
  if (Arguments == nullptr) {
    host_report("TAVIX Windows: cannot obtain argument text.\n");
    return false;
  }
  run.api.arguments = Arguments;
  return true;
}

Ending arguments_run_end(HostRun& run) {
  std::free(Arguments);
  Arguments = nullptr;
  run.api.arguments = nullptr;
  return Ending::ended;
}

}  // namespace

extern const HostSubsystem ArgumentsSubsystem{nullptr, arguments_fill_table, nullptr,
                                              arguments_run_end};

}  // namespace qorven
