#include "application_file.h"

#include <sys/mman.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "application.h"
#include "dynamic.h"
#include "failure.h"
#include "image.h"
#include "load_error.h"
#include "symbols.h"

namespace tavix_cli {
namespace {

namespace fs = std::filesystem;

constexpr char kElfMagic[4] = {'\x7f', 'E', 'L', 'F'};

std::vector<uint8_t> read_whole(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error))
    throw Failure(path.string() + ": no such file");
  if (fs::is_directory(path, error))
    throw Failure(path.string() + ": is a folder, not an application file");
  // A device or a pipe could be read for ever.
  if (!fs::is_regular_file(path, error))
    throw Failure(path.string() + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw Failure(path.string() + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), {}};
}

bool has_trailer_magic(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'Z')
    return false;
  if (bytes.size() < sizeof(tavix_carrier::Trailer))
    return false;
  const uint8_t* magic = bytes.data() + bytes.size() - sizeof tavix_carrier::kTrailerMagic;
  return std::memcmp(magic, tavix_carrier::kTrailerMagic, sizeof tavix_carrier::kTrailerMagic) == 0;
}

void check_packed(ApplicationFile& file) {
  std::memcpy(&file.trailer, file.bytes.data() + file.bytes.size() - sizeof file.trailer,
              sizeof file.trailer);
  std::string fault = tavix_carrier::trailer_fault(file.trailer, file.bytes.size());
  if (fault.empty() &&
      tavix_carrier::payload_checksum(file.application()) != file.trailer.payload_checksum)
    fault = "the carried application is damaged (its checksum differs)";
  if (!fault.empty())
    throw Failure(file.path.string() + ": " + fault);
}

// Zeroed pages the system hands out as they are touched: a layout may
// span up to 4 GiB of which the file fills little.
class ImageMemory {
 public:
  explicit ImageMemory(uint64_t size) : size_(size) {
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
      throw tavix_elf::LoadError("too large to lay out");
    pages_ = static_cast<uint8_t*>(pages);
  }
  ~ImageMemory() { munmap(pages_, size_); }
  ImageMemory(const ImageMemory&) = delete;
  ImageMemory& operator=(const ImageMemory&) = delete;
  uint8_t* get() const { return pages_; }

 private:
  uint64_t size_;
  uint8_t* pages_ = nullptr;
};

}  // namespace

std::span<const uint8_t> ApplicationFile::application() const {
  if (kind == FileKind::kLinuxApplication)
    return bytes;
  return std::span<const uint8_t>(bytes).subspan(trailer.payload_offset, trailer.payload_size);
}

DynamicSymbols read_dynamic_symbols(const tavix_elf::ElfFile& file) {
  tavix_elf::ImageLayout layout = tavix_elf::image_layout(file);
  ImageMemory memory(layout.size());
  tavix_elf::Image image(file, layout, memory.get());
  tavix_elf::DynamicInfo dynamic = tavix_elf::read_dynamic(file, image);
  tavix_elf::SymbolTable table(image, dynamic);
  DynamicSymbols symbols;
  for (uint64_t index = 1; index < table.count(); ++index) {
    const tavix_elf::Symbol& symbol = table.symbol(index);
    std::string name(table.name(symbol));
    (symbol.st_shndx == 0 ? symbols.imports : symbols.exports).push_back(name);
  }
  return symbols;
}

ApplicationFile read_application_file(const fs::path& path) {
  ApplicationFile file;
  file.path = path;
  file.bytes = read_whole(path);
  if (has_trailer_magic(file.bytes)) {
    file.kind = FileKind::kPackedProgram;
    check_packed(file);
  } else if (file.bytes.size() < sizeof kElfMagic ||
             std::memcmp(file.bytes.data(), kElfMagic, sizeof kElfMagic) != 0) {
    throw Failure(path.string() +
                  ": not a TAVIX application (neither an application file nor a packed program)");
  }
  const char* where = file.kind == FileKind::kPackedProgram ? "its carried application " : "";
  try {
    tavix_elf::ElfFile elf = tavix_elf::check_elf_file(file.application());
    DynamicSymbols symbols = read_dynamic_symbols(elf);
    bool has_entry = false;
    for (const std::string& name : symbols.exports)
      has_entry = has_entry || name == tavix_elf::kEntryName;
    if (!has_entry)
      throw tavix_elf::LoadError("is no TAVIX application (it exports no tavix_elf_entry)");
  } catch (const tavix_elf::LoadError& error) {
    throw Failure(path.string() + ": " + where + error.what());
  }
  return file;
}

}  // namespace tavix_cli
