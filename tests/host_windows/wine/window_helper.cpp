// What a test outside Wine cannot do with X tools alone, done from inside:
//   origin              the runtime window's client origin on the screen and
//                       whether it is visible ("X Y visible V")
//   post M W L          posts message M with wParam W and lParam L to it
//   detached PROGRAM... runs PROGRAM with no standard handles, reports the
//                       message box it shows ("box TITLE: TEXT", dismissed)
//                       or "no box", then "exit CODE"
// Numbers may be given in hexadecimal with 0x. Exit code 1: no window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr DWORD kStepMs = 50;
// The text of a message box is its static control with this id.
constexpr int kMessageBoxTextId = 0xFFFF;

HWND runtime_window() {
  return FindWindowW(L"TAVIX.Runtime.1", L"TAVIX");
}

int print_origin() {
  const HWND window = runtime_window();
  if (window == nullptr)
    return 1;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("%ld %ld visible %d\n", origin.x, origin.y, IsWindowVisible(window) != 0 ? 1 : 0);
  return 0;
}

int post(char** values) {
  const HWND window = runtime_window();
  if (window == nullptr)
    return 1;
  const auto number = [](const char* text) { return std::strtoull(text, nullptr, 0); };
  return PostMessageW(window, static_cast<UINT>(number(values[0])), number(values[1]),
                      static_cast<LPARAM>(number(values[2]))) != 0
             ? 0
             : 2;
}

std::wstring command_line(int count, char** words) {
  std::wstring line;
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      line += L' ';
    const std::string word = words[i];
    const bool quote = word.find(' ') != std::string::npos;
    if (quote)
      line += L'"';
    for (char c : word)
      line += static_cast<wchar_t>(static_cast<unsigned char>(c));
    if (quote)
      line += L'"';
  }
  return line;
}

// Reports a message box of the process, if it shows one, and presses its
// button.
bool dismiss_box(DWORD process) {
  HWND box = nullptr;
  while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(box, &owner);
    if (owner != process)
      continue;
    char title[128] = {};
    char text[256] = {};
    GetWindowTextA(box, title, sizeof title);
    GetDlgItemTextA(box, kMessageBoxTextId, text, sizeof text);
    // The box exists before the system has filled it in.
    if (IsWindowVisible(box) == 0 || title[0] == '\0' || text[0] == '\0')
      return false;
    std::printf("box %s: %s\n", title, text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return true;
  }
  return false;
}

int run_detached(int count, char** words) {
  std::wstring line = command_line(count, words);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Null standard handles: the program has nowhere to write to.
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                     nullptr, &startup, &process) == 0) {
    std::printf("cannot start (Win32 %lu)\n", GetLastError());
    return 2;
  }
  // A process that has ended shows no box any more.
  bool shown = false;
  for (DWORD waited = 0; !shown && waited < kWaitMs; waited += kStepMs) {
    shown = dismiss_box(process.dwProcessId);
    if (!shown && WaitForSingleObject(process.hProcess, kStepMs) == WAIT_OBJECT_0)
      break;
  }
  if (!shown)
    std::printf("no box\n");
  WaitForSingleObject(process.hProcess, kWaitMs);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  std::printf("exit %lu\n", code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "origin")
    return print_origin();
  if (command == "post" && argc == 5)
    return post(argv + 2);
  if (command == "detached" && argc > 2)
    return run_detached(argc - 2, argv + 2);
  std::fprintf(stderr, "usage: window_helper origin | post M W L | detached PROGRAM...\n");
  return 2;
}
