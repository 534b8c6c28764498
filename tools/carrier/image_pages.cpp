#include "image_pages.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "debugger_wait.h"
#include "load_error.h"

namespace tavix::carrier {
namespace {

using tavix::elf::kFlagExecute;
using tavix::elf::kFlagRead;
using tavix::elf::kFlagWrite;
using tavix::elf::LoadError;

// Windows has no write-only page, so a write flag brings read access with it: flags 2 give
// PAGE_READWRITE, 5 PAGE_EXECUTE_READ and 0 PAGE_NOACCESS.
DWORD protection_of(uint32_t flags) {
  bool write = flags & kFlagWrite;
  if (flags & kFlagExecute)
    return write ? PAGE_EXECUTE_READWRITE : (flags & kFlagRead ? PAGE_EXECUTE_READ : PAGE_EXECUTE);
  if (write)
    return PAGE_READWRITE;
  return flags & kFlagRead ? PAGE_READONLY : PAGE_NOACCESS;
}

// Where a debugger session wants the application (TAVIX_IMAGE_ADDRESS, in
// hexadecimal), so that it can load the file's symbols there; null for
// anywhere.
void* requested_address() {
  char text[32];
  DWORD length = GetEnvironmentVariableA(kImageAddressVariable, text, sizeof text);
  if (length == 0 || length >= sizeof text)
    return nullptr;
  return reinterpret_cast<void*>(std::strtoull(text, nullptr, 16));
}

}  // namespace

uint8_t* reserve_image(uint64_t size) {
  void* memory = VirtualAlloc(requested_address(), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr)
    memory = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr)
    throw LoadError("cannot allocate " + std::to_string(size) +
                    " bytes for the application (Win32 error " + std::to_string(GetLastError()) +
                    ")");
  return static_cast<uint8_t*>(memory);
}

void stop_for_debugger() {
  if (requested_address() == nullptr)
    return;
  wait_for_attaching_debugger();
  if (IsDebuggerPresent())
    DebugBreak();
}

void protect_image(const std::vector<tavix::elf::PageProtection>& protections) {
  for (const tavix::elf::PageProtection& run : protections) {
    DWORD previous = 0;
    if (run.end > run.start &&
        !VirtualProtect(reinterpret_cast<void*>(run.start), run.end - run.start,
                        protection_of(run.flags), &previous))
      throw LoadError("cannot protect the application's pages (Win32 error " +
                      std::to_string(GetLastError()) + ")");
  }
  FlushInstructionCache(GetCurrentProcess(), nullptr, 0);
}

}  // namespace tavix::carrier
