#include "self_file.h"

#include <windows.h>

#include "load_error.h"
#include "trailer.h"

namespace tavix::carrier {
namespace {

using tavix::elf::LoadError;

// Call it right after the failing function, since another Win32 call may replace the error code.
std::string win32_error(const char* what) {
  return std::string(what) + " (Win32 error " + std::to_string(GetLastError()) + ")";
}

// Owns the handle for one scope. Copies are deleted because two owners would close the same handle
// twice; if the constructor throws, the destructor does not run.
class OpenFile {
 public:
  // Others may read, rename or delete the file meanwhile, but cannot open it for writing, so its
  // size and contents hold still between the reads.
  explicit OpenFile(const std::wstring& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (handle_ == INVALID_HANDLE_VALUE)
      throw LoadError(win32_error("cannot open the program's own file"));
  }
  ~OpenFile() { CloseHandle(handle_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  uint64_t size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size))
      throw LoadError(win32_error("cannot read the program's own file"));
    return static_cast<uint64_t>(size.QuadPart);
  }

  // Exactly size bytes at offset, in pieces a single ReadFile can take.
  void read_at(uint64_t offset, void* into, uint64_t size) const {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN))
      throw LoadError(win32_error("cannot read the program's own file"));
    auto* bytes = static_cast<uint8_t*>(into);
    while (size > 0) {
      // ReadFile counts in 32 bits, so a piece is at most 1 GiB: 2.5 GiB takes pieces of 1, 1 and
      // 0.5 GiB if each read is filled.
      DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
      DWORD got = 0;
      // Success with no bytes means the end of the file; without this test the loop would never
      // finish.
      if (!ReadFile(handle_, bytes, piece, &got, nullptr) || got == 0)
        throw LoadError(win32_error("cannot read the program's own file"));
      bytes += got;
      size -= got;
    }
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::wstring own_path() {
  // Room for the longest path Windows supports. A path that does not fit is cut off and the
  // buffer's size returned, hence the test for length >= path.size().
  std::wstring path(32768, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size())
    throw LoadError(win32_error("cannot find the program's own file"));
  path.resize(length);
  return path;
}

CarriedApplication read_carried_application(const std::wstring& path) {
  OpenFile self(path);
  uint64_t size = self.size();
  Trailer trailer{};
  // A shorter file would make the subtraction wrap; the trailer then stays zeroed and
  // trailer_fault refuses it by the file size.
  if (size >= sizeof trailer)
    self.read_at(size - sizeof trailer, &trailer, sizeof trailer);
  std::string fault = trailer_fault(trailer, size);
  if (!fault.empty())
    throw LoadError(fault);
  CarriedApplication carried;
  carried.file.resize(trailer.payload_size);
  self.read_at(trailer.payload_offset, carried.file.data(), trailer.payload_size);
  if (payload_checksum(carried.file) != trailer.payload_checksum)
    throw LoadError("the carried application is damaged (its checksum differs)");
  carried.required_services = trailer.required_services;
  return carried;
}

}  // namespace tavix::carrier
