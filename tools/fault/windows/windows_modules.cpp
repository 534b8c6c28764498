/*
 * Tells the fault report which module an address belongs to and how to step out of a frame there.
 * find_windows_module tries the carried image first and fills in its file reader and unwind table;
 * otherwise it asks Windows for the module and hands out step_windows_frame and find_pe_symbol.
 * Lookups and guarded reads share the Image record, so remember_carried_image has to run first;
 * until then no address is matched to the carried image.
 */
#include "windows_modules.h"

#include <windows.h>

#include <cstring>

#include "pe_symbols.h"

namespace tavix::fault {
namespace {

// Nothing is ever mapped in the first 64 KiB.
constexpr uint64_t kLowestMapped = 65536;

// A copy of the record, but its file and name remain pointers, so what they point to must outlive
// the lookups.
CarriedImage Image;

bool read_image_file(const void*, uint64_t offset, void* out, uint64_t size) {
  // Compared by subtraction because offset + size could wrap. In a 100-byte file, offset 90 with
  // size 20 is refused, as only 10 bytes remain.
  if (offset > Image.file_size || size > Image.file_size - offset)
    return false;
  std::memcpy(out, Image.file + offset, size);
  return true;
}

void copy_base_name(const char* path, char* name) {
  const char* base = path;
  for (const char* at = path; *at != 0; ++at) {
    if (*at == '\\' || *at == '/')
      base = at + 1;
  }
  size_t length = std::strlen(base);
  // A longer name is cut to leave room for the terminator.
  if (length >= kModuleNameSize)
    length = kModuleNameSize - 1;
  std::memcpy(name, base, length);
  name[length] = 0;
}

bool carried_image_module(uint64_t address, Module& module) {
  if (address < Image.start || address >= Image.end)
    return false;
  copy_base_name(Image.name, module.name);
  module.bias = Image.bias;
  module.file = FileBytes{read_image_file, nullptr};
  tavix::elf::SectionHeader section;
  // Without this section the module is still recognized, only its unwind table is left unset. The
  // section's link-time address needs the bias to become a pointer.
  if (find_section(module.file, ".tavix_eh_frame", section)) {
    module.tables.eh_frame = reinterpret_cast<const uint8_t*>(Image.bias + section.sh_addr);
    module.tables.eh_frame_size = section.sh_size;
  }
  return true;
}

// The DWARF register numbers' order of CONTEXT's general registers.
DWORD64* context_register(CONTEXT& context, int index) {
  // Rdx comes before Rcx here, unlike in CONTEXT itself; index 16, the last, is the instruction
  // pointer.
  DWORD64* const registers[kRegisterCount] = {
      &context.Rax, &context.Rdx, &context.Rcx, &context.Rbx, &context.Rsi, &context.Rdi,
      &context.Rbp, &context.Rsp, &context.R8,  &context.R9,  &context.R10, &context.R11,
      &context.R12, &context.R13, &context.R14, &context.R15, &context.Rip};
  return registers[index];
}

// A frame of a Windows module: its own unwind data, or none for a leaf
// function, whose return address is on top of the stack.
StepResult step_windows_frame(Registers& registers, bool) {
  CONTEXT context{};
  for (int index = 0; index < kRegisterCount; ++index)
    *context_register(context, index) = registers.value[index];
  DWORD64 base = 0;
  PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &base, nullptr);
  if (function == nullptr) {
    uint64_t return_address = 0;
    // The stack pointer may be damaged after a fault, so the return address is read through the
    // range check rather than directly.
    if (!read_stack_or_image(context.Rsp, &return_address))
      return StepResult::no_rules;
    context.Rip = return_address;
    // Drops the return address, as the function's own return would.
    context.Rsp += 8;
  } else {
    void* handler_data = nullptr;
    DWORD64 establisher = 0;
    // Without a handler type to look for, this only rewrites context into the caller's registers.
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &handler_data,
                     &establisher, nullptr);
  }
  // A zero return address marks the end of the stack. The caller's registers are left as they were
  // in that case.
  if (context.Rip == 0)
    return StepResult::outermost;
  Registers caller;
  for (int index = 0; index < kRegisterCount; ++index)
    caller.set(index, *context_register(context, index));
  registers = caller;
  return StepResult::caller;
}

}  // namespace

void remember_carried_image(const CarriedImage& image) {
  Image = image;
}

bool find_windows_module(uint64_t address, Module& module) {
  if (carried_image_module(address, module))
    return true;
  // A null address would name the program itself.
  if (address < kLowestMapped)
    return false;
  HMODULE handle = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(address), &handle))
    return false;
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(handle, path, sizeof path);
  // A path that was cut short returns the full buffer size, so the terminator goes in the last
  // byte; a failure returns 0 and gives an empty name.
  path[length < sizeof path ? length : sizeof path - 1] = 0;
  copy_base_name(path, module.name);
  module.bias = reinterpret_cast<uint64_t>(handle);
  module.step = step_windows_frame;
  module.symbol = find_pe_symbol;
  return true;
}

bool read_stack_or_image(uint64_t address, uint64_t* value) {
  ULONG_PTR low = 0, high = 0;
  // Asked on each call, since the limits change when the thread switches fibers.
  GetCurrentThreadStackLimits(&low, &high);
  // All 8 bytes must fit: with high at 0x20000 the last address accepted is 0x1FFF8.
  bool on_stack = address >= low && address + sizeof *value <= high;
  bool in_image = address >= Image.start && address + sizeof *value <= Image.end;
  if (!on_stack && !in_image)
    return false;
  std::memcpy(value, reinterpret_cast<const void*>(address), sizeof *value);
  return true;
}

}  // namespace tavix::fault
