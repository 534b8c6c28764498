/*
 * Runs dll_probe.exe once with a chosen case and command line, and gathers its standard output,
 * debugger output and exit code for the tests to compare. run_probe starts the probe as a debuggee
 * with both output streams on pipes; two threads empty the pipes while the calling thread serves
 * debug events until the probe exits. Only then are the threads joined and the start reports cut
 * from both texts. A failure to start is added to the running test and leaves the exit code at
 * ~0u.
 */
#include "probe_process.h"

#include <windows.h>

#include <string_view>
#include <thread>

#include <gtest/gtest.h>

namespace qorven::test {
namespace {

std::wstring probe_path() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"dll_probe.exe";
}

// Owns nothing: run_probe closes the write end, and read_all closes the read end it is given.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

Pipe inheritable_pipe() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0))
    ADD_FAILURE() << "CreatePipe failed: " << GetLastError();
  // CreatePipe made both ends inheritable; the probe is to get the write end alone.
  SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// Ends when ReadFile fails, which happens once the last write handle to the pipe is closed, and
// then closes the handle.
std::string read_all(HANDLE handle) {
  std::string text;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &count, nullptr) && count > 0)
    text.append(buffer, count);
  CloseHandle(handle);
  return text;
}

// The string lies in the probe's memory, so it must be copied before the event is continued. The
// length counts the terminating null, which is dropped: "a\n" arrives as 3 bytes and gives 2. Wide
// strings give an empty text.
std::string debug_string(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  if (info.fUnicode || info.nDebugStringLength == 0)
    return {};
  std::string text(info.nDebugStringLength, '\0');
  SIZE_T read = 0;
  ReadProcessMemory(process, info.lpDebugStringData, text.data(), text.size(), &read);
  text.resize(read);
  if (!text.empty() && text.back() == '\0')
    text.pop_back();
  return text;
}

// Serves the probe as its debugger until it ends, collecting every debugger
// output; returns its exit code.
uint32_t debug_until_exit(std::string& debug) {
  HANDLE process = nullptr;
  for (;;) {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, INFINITE)) {
      ADD_FAILURE() << "WaitForDebugEvent failed: " << GetLastError();
      return ~0u;
    }
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        // This event comes before the others, so the handle is set by the time a debug string
        // needs it.
        process = event.u.CreateProcessInfo.hProcess;
        if (event.u.CreateProcessInfo.hFile != nullptr)
          CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr)
          CloseHandle(event.u.LoadDll.hFile);
        break;
      case OUTPUT_DEBUG_STRING_EVENT:
        debug += debug_string(process, event.u.DebugString);
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The system's breakpoint at start is ours; the rest are the probe's.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
          status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        // The exit event is continued as well, so that the process can finish ending.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
        return event.u.ExitProcess.dwExitCode;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
}

// The test's own environment, with the case.
std::wstring probe_environment(const std::string& probe_case) {
  std::wstring block;
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring_view name(entry);
    if (!name.starts_with(L"TAVIX_PROBE="))
      block.append(entry).push_back(L'\0');
  }
  FreeEnvironmentStringsW(inherited);
  block.append(L"TAVIX_PROBE=")
      .append(std::wstring(probe_case.begin(), probe_case.end()))
      .push_back(L'\0');
  // Each entry ends in a null and the block in one more, which the string's own terminator
  // supplies.
  return block;
}

// The tree's prefix has no display (scripts/wine-run.sh), so the window's
// report leads what every run writes; its own suites test it. Wine's audio
// device now and then reads as invalidated (HRESULT 0x88890004) while many
// runs share the prefix: those reports follow it, and the audio suites
// check the probe.
void drop_start_reports(std::string& text) {
  for (const std::string_view report : {"TAVIX Windows: graphics initialization failed (Win32 ",
                                        "TAVIX Windows: audio initialization failed (HRESULT "}) {
    // Only reports at the very front go, repeated ones too; one without a newline takes the rest
    // of the text with it.
    while (text.starts_with(report)) {
      const size_t end = text.find('\n');
      text.erase(0, end == std::string::npos ? text.size() : end + 1);
    }
  }
}

}  // namespace

ProbeResult run_probe(const std::string& probe_case, const std::wstring& command_line) {
  Pipe output = inheritable_pipe();
  Pipe errors = inheritable_pipe();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output.write;
  startup.hStdError = errors.write;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets a copy. The program is named
  // separately, which lets a test pass a line that starts with any name.
  std::wstring line = command_line;
  std::wstring environment = probe_environment(probe_case);
  const std::wstring program = probe_path();
  const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | DEBUG_ONLY_THIS_PROCESS,
                                      environment.data(), nullptr, &startup, &process);
  // While this process holds a write end, the readers never see the end of their pipes.
  CloseHandle(output.write);
  CloseHandle(errors.write);
  ProbeResult result{"", "", ~0u};
  if (!started) {
    ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    CloseHandle(output.read);
    CloseHandle(errors.read);
    return result;
  }
  // Both pipes are emptied while the probe runs: a full one would block its write, and the exit
  // event would never come. The debug loop stays on this thread because debug events go to the
  // thread that created the process.
  std::thread output_reader([&] { result.output = read_all(output.read); });
  std::string errors_text;
  std::thread errors_reader([&] { errors_text = read_all(errors.read); });
  result.exit_code = debug_until_exit(result.debug);
  output_reader.join();
  errors_reader.join();
  EXPECT_EQ(errors_text, "") << "the probe wrote to its standard error";
  drop_start_reports(result.output);
  drop_start_reports(result.debug);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return result;
}

ProbeResult run_probe(const std::string& probe_case) {
  return run_probe(probe_case, L"dll_probe.exe");
}

}  // namespace qorven::test
