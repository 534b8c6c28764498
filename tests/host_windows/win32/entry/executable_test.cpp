// graphical_application reads the subsystem of the process's executable.
#include "executable.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace qorven {
namespace {

// Gives the exit code of a program in this test's own folder, or ~0u when it can't be started,
// which neither of the probe's codes (0 and 2) equals.
DWORD run_beside_this_program(const std::wstring& name) {
  wchar_t self[MAX_PATH];
  const std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  std::wstring program = path.substr(0, path.find_last_of(L"\\/") + 1) + name;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The command line is passed through data() because CreateProcessW needs a writable buffer
  // there.
  if (!CreateProcessW(program.c_str(), program.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return ~0u;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = ~0u;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

// The subsystem is fixed per executable, so the true case needs a second program: this one expects
// false of itself and 2 from the probe.
TEST(Executable, TheSubsystemFieldDecides) {
  EXPECT_FALSE(graphical_application());
  EXPECT_EQ(run_beside_this_program(L"graphical_probe.exe"), 2u);
}

}  // namespace
}  // namespace qorven
