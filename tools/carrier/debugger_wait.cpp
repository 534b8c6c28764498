#include "debugger_wait.h"

#include <windows.h>

#include <string>

namespace tavix::carrier {
namespace {

constexpr DWORD kAttachLimitMilliseconds = 60000;
constexpr DWORD kPollMilliseconds = 10;

std::wstring debug_folder() {
  wchar_t text[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"TAVIX_DEBUG_FOLDER", text, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return L"";
  return text;
}

// Written aside, then renamed: the session never reads half an id.
bool write_process_id(const std::wstring& folder) {
  const std::wstring partial = folder + L"\\pid.partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  const std::string id = std::to_string(GetCurrentProcessId());
  DWORD written = 0;
  const bool whole = WriteFile(file, id.data(), static_cast<DWORD>(id.size()), &written, nullptr) &&
                     written == id.size();
  CloseHandle(file);
  return whole &&
         MoveFileExW(partial.c_str(), (folder + L"\\pid").c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

void wait_for_attaching_debugger() {
  const std::wstring folder = debug_folder();
  if (folder.empty() || !write_process_id(folder))
    return;
  const std::wstring attached = folder + L"\\attached";
  for (DWORD waited = 0; waited < kAttachLimitMilliseconds; waited += kPollMilliseconds) {
    if (GetFileAttributesW(attached.c_str()) != INVALID_FILE_ATTRIBUTES)
      return;
    Sleep(kPollMilliseconds);
  }
}

}  // namespace tavix::carrier
