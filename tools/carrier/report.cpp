#include "report.h"

#include <windows.h>

namespace tavix::carrier {
namespace {

// The first call only measures and the second fills the buffer. The length is passed explicitly,
// so no terminator is counted, and empty text gives an empty string.
std::string utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string converted(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                        size, nullptr, nullptr);
  return converted;
}

// A process without a console may get a null handle, and a handle that is no longer valid reports
// an unknown type.
bool has_stream(HANDLE stream) {
  return stream != nullptr && stream != INVALID_HANDLE_VALUE &&
         GetFileType(stream) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::string program_file_name(const std::wstring& program_path) {
  return utf8(program_path.substr(program_path.find_last_of(L"\\/") + 1));
}

void report_failure(const std::wstring& program_path, const std::string& reason) {
  std::string line = "tavix carrier: " + program_file_name(program_path) + ": " + reason + "\n";
  OutputDebugStringA(line.c_str());
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (has_stream(error)) {
    DWORD written = 0;
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
#if defined(TAVIX_CARRIER_GRAPHICAL)
  MessageBoxA(nullptr, line.c_str(), "TAVIX runtime", MB_ICONERROR | MB_OK);
#endif
}

}  // namespace tavix::carrier
