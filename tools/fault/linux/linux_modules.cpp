/*
 * Answers which module holds a code address, and gives its name, load bias, a reader for its file
 * and the place of its unwind tables. find_linux_module tries the last module found, then the
 * image a loader mapped itself, then the dynamic linker, and remembers a success for the next
 * frame. The open files and the last module are plain globals without a lock, which relies on one
 * thread reporting at a time.
 */
#include "linux_modules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

namespace tavix::fault {
namespace {

constexpr uint64_t kSectionAllocated = 0x2;
constexpr int kOpenFileSlots = 16;
// Nothing is ever mapped in the first page.
constexpr uint64_t kLowestMapped = 4096;

// Files a report has opened, by the module they belong to; the process
// ends after the report, which closes them.
struct OpenFile {
  const void* module = nullptr;
  int descriptor = -1;
};
OpenFile OpenFiles[kOpenFileSlots];
int OpenFileCount = 0;

const MappedImage* Image = nullptr;

// The module of the frame before: a recursion walks thousands of frames of
// one module, which are found once.
struct FoundModule {
  uint64_t start = 0;
  uint64_t end = 0;
  Module module;
};
FoundModule LastFound;

bool read_descriptor(const void* context, uint64_t offset, void* out, uint64_t size) {
  // The context is the descriptor number itself cast to a pointer, not an address to follow.
  int descriptor = static_cast<int>(reinterpret_cast<intptr_t>(context));
  auto* bytes = static_cast<uint8_t*>(out);
  while (size > 0) {
    // pread takes the offset with each call, so readers sharing a descriptor cannot disturb each
    // other's position. A file that ends early counts as a failure.
    ssize_t count = pread(descriptor, bytes, size, static_cast<off_t>(offset));
    if (count <= 0)
      return false;
    bytes += count;
    offset += static_cast<uint64_t>(count);
    size -= static_cast<uint64_t>(count);
  }
  return true;
}

bool read_image_file(const void* context, uint64_t offset, void* out, uint64_t size) {
  const auto* image = static_cast<const MappedImage*>(context);
  // Subtracting avoids the wrap that offset + size could have: in a file of 100 bytes, offset 90
  // with size 20 fails because 20 exceeds 10.
  if (offset > image->file_size || size > image->file_size - offset)
    return false;
  std::memcpy(out, image->file + offset, size);
  return true;
}

int module_file(const void* module, const char* path) {
  for (int index = 0; index < OpenFileCount; ++index) {
    if (OpenFiles[index].module == module)
      return OpenFiles[index].descriptor;
  }
  int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  // A failed open is remembered as -1 too and not tried again. Once the 16 slots are full, a file
  // is still opened but no longer remembered.
  if (OpenFileCount < kOpenFileSlots)
    OpenFiles[OpenFileCount++] = OpenFile{module, descriptor};
  return descriptor;
}

void copy_base_name(const char* path, char* name) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  size_t length = std::strlen(base);
  // Leaves room for the terminator; name must hold kModuleNameSize bytes.
  if (length >= kModuleNameSize)
    length = kModuleNameSize - 1;
  std::memcpy(name, base, length);
  name[length] = 0;
}

// The main program has no name in the dynamic linker's list.
void main_program_name(char* name) {
  char path[512];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink writes no terminator and returns -1 on failure, which here gives an empty name.
  path[length > 0 ? length : 0] = 0;
  copy_base_name(path, name);
}

// An application's tables are known only from its section headers: it has
// no search table for the dynamic linker to find.
void tables_from_sections(Module& module) {
  // Needs module.file and module.bias set first. A plain .eh_frame counts only when it is
  // allocated, since otherwise its bytes are not in memory. With bias 0x10000 and sh_addr 0x2000
  // the table lies at 0x12000.
  tavix::elf::SectionHeader section;
  if (find_section(module.file, ".tavix_eh_frame", section) ||
      (find_section(module.file, ".eh_frame", section) &&
       (section.sh_flags & kSectionAllocated) != 0)) {
    module.tables.eh_frame = reinterpret_cast<const uint8_t*>(module.bias + section.sh_addr);
    module.tables.eh_frame_size = section.sh_size;
  }
}

bool mapped_image_module(uint64_t address, Module& module) {
  if (Image == nullptr || address < Image->start || address >= Image->end)
    return false;
  copy_base_name(Image->name, module.name);
  module.bias = Image->bias;
  module.file = FileBytes{read_image_file, Image};
  tables_from_sections(module);
  return true;
}

}  // namespace

bool find_linux_module(uint64_t address, Module& module) {
  // The initial range is 0 to 0, which holds no address, so an empty cache cannot match.
  if (address >= LastFound.start && address < LastFound.end) {
    module = LastFound.module;
    return true;
  }
  if (mapped_image_module(address, module)) {
    LastFound = FoundModule{Image->start, Image->end, module};
    return true;
  }
  dl_find_object found;
  if (_dl_find_object(reinterpret_cast<void*>(address), &found) != 0)
    return false;
  const link_map* map = found.dlfo_link_map;
  // An empty name in the link map stands for the main program, whose file is reached through
  // /proc/self/exe.
  bool main_program = map->l_name == nullptr || map->l_name[0] == 0;
  const char* path = main_program ? "/proc/self/exe" : map->l_name;
  if (main_program)
    main_program_name(module.name);
  else
    copy_base_name(path, module.name);
  module.bias = map->l_addr;
  int descriptor = module_file(map, path);
  if (descriptor >= 0)
    module.file = FileBytes{read_descriptor, reinterpret_cast<const void*>(intptr_t{descriptor})};
  // Despite its name, this field points to the .eh_frame_hdr search table.
  if (found.dlfo_eh_frame != nullptr)
    module.tables.eh_frame_hdr = static_cast<const uint8_t*>(found.dlfo_eh_frame);
  else
    tables_from_sections(module);
  LastFound = FoundModule{reinterpret_cast<uint64_t>(found.dlfo_map_start),
                          reinterpret_cast<uint64_t>(found.dlfo_map_end), module};
  return true;
}

bool read_process_memory(uint64_t address, uint64_t* value) {
  if (address < kLowestMapped)
    return false;
  // memcpy, because the address need not be aligned for a uint64_t.
  std::memcpy(value, reinterpret_cast<const void*>(address), sizeof *value);
  return true;
}

void remember_mapped_image(const MappedImage* image) {
  Image = image;
  // The remembered module may come from the old image and hold a pointer to it, so it must go as
  // well.
  LastFound = FoundModule{};
}

}  // namespace tavix::fault
