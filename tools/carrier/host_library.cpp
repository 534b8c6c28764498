#include "host_library.h"

#include <windows.h>

#include "load_error.h"

namespace tavix::carrier {

TavixRunFunction load_host(const std::wstring& program_path) {
  // Beside the program only: a qorven.dll elsewhere on the search path is
  // not the one shipped with the application.
  std::wstring folder = program_path.substr(0, program_path.find_last_of(L"\\/") + 1);
  HMODULE host =
      LoadLibraryExW((folder + L"qorven.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (host == nullptr)
    throw tavix::elf::LoadError("cannot load qorven.dll from the program's folder (Win32 error " +
                                std::to_string(GetLastError()) + ")");
  FARPROC run = GetProcAddress(host, "TavixRun");
  if (run == nullptr)
    throw tavix::elf::LoadError("qorven.dll does not export TavixRun");
  return reinterpret_cast<TavixRunFunction>(reinterpret_cast<void*>(run));
}

}  // namespace tavix::carrier
