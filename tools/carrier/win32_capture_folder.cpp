#include "win32_capture_folder.h"

#include <windows.h>

#include <string>
#include <vector>

#include "capture_request.h"

namespace tavix::carrier {
namespace {

using tavix::capture::OutputFile;

class Win32File : public OutputFile {
 public:
  explicit Win32File(HANDLE file) : file_(file) { buffer_.reserve(kBufferSize); }
  ~Win32File() override { close(); }

  bool write(const void* data, size_t size) override {
    const auto* bytes = static_cast<const char*>(data);
    while (good_ && size > 0) {
      const size_t part = std::min(size, kBufferSize - buffer_.size());
      buffer_.insert(buffer_.end(), bytes, bytes + part);
      bytes += part;
      size -= part;
      if (buffer_.size() == kBufferSize)
        good_ = drain();
    }
    return good_;
  }

  bool flush() override {
    good_ = good_ && drain();
    return good_;
  }

  bool close() override {
    if (file_ == INVALID_HANDLE_VALUE)
      return good_;
    good_ = good_ && drain();
    good_ = CloseHandle(file_) != 0 && good_;
    file_ = INVALID_HANDLE_VALUE;
    return good_;
  }

 private:
  static constexpr size_t kBufferSize = 1 << 16;

  bool drain() {
    DWORD written = 0;
    const bool done =
        buffer_.empty() || (WriteFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()),
                                      &written, nullptr) != 0 &&
                            written == buffer_.size());
    buffer_.clear();
    return done;
  }

  HANDLE file_;
  std::vector<char> buffer_;
  bool good_ = true;
};

class Win32Folder : public tavix::capture::CaptureFolder {
 public:
  explicit Win32Folder(std::wstring path) : path_(std::move(path)) {}

  std::optional<std::string> read(const char* name) override {
    HANDLE file = CreateFileW(file_path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return std::nullopt;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    bool good = true;
    while ((good = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
      text.append(buffer, got);
    CloseHandle(file);
    if (!good)
      return std::nullopt;
    return text;
  }

  // Only new files: nothing in the folder is overwritten.
  std::unique_ptr<OutputFile> create(const char* name) override {
    HANDLE file = CreateFileW(file_path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return nullptr;
    return std::make_unique<Win32File>(file);
  }

  [[noreturn]] void end_process(int code) override { ExitProcess(static_cast<UINT>(code)); }

 private:
  std::wstring file_path(const char* name) const {
    std::wstring path = path_ + L'\\';
    for (const char* c = name; *c != 0; ++c)
      path += static_cast<wchar_t>(*c);
    return path;
  }

  std::wstring path_;
};

}  // namespace

std::unique_ptr<tavix::capture::CaptureFolder> capture_folder_from_environment() {
  std::wstring name;
  for (const char* c = tavix::capture::kCaptureVariable; *c != 0; ++c)
    name += static_cast<wchar_t>(*c);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size <= 1)
    return nullptr;
  std::wstring path(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), path.data(), size);
  if (length == 0 || length >= size)
    return nullptr;
  path.resize(length);
  return std::make_unique<Win32Folder>(std::move(path));
}

}  // namespace tavix::carrier
