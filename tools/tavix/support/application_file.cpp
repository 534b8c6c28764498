/*
 * Reads an application file whole into memory, decides which of the two kinds it is, and proves it
 * is usable before any command acts on it. read_application_file leads: it looks for a packed
 * program's trailer, then for ELF magic, and checks the ELF file that application() yields for
 * either kind. To see whether the entry is exported, the file is laid out in temporary memory and
 * its dynamic symbols are listed. LoadError from the ELF code is turned into a Failure that starts
 * with the path.
 */
#include "application_file.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "application.h"
#include "dynamic.h"
#include "failure.h"
#include "image.h"
#include "load_error.h"
#include "static_symbol.h"
#include "symbols.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

constexpr char kElfMagic[4] = {'\x7f', 'E', 'L', 'F'};

// PROJECT/build/NAME is where tavix build puts a project's application:
// missing there, the project has not been built yet.
std::string missing_file_text(const fs::path& path) {
  std::string text = path.string() + ": no such file";
  fs::path project = path.parent_path().parent_path();
  std::error_code error;
  if (path.parent_path().filename() == "build" &&
      fs::exists((project.empty() ? "." : project) / "CMakeLists.txt", error))
    text += " (build it first: tavix build " + (project.empty() ? "." : project.string()) + ")";
  return text;
}

// A project folder of tavix new names its application after itself.
std::string folder_text(const fs::path& path) {
  std::string text = path.string() + ": is a folder, not an application file";
  std::error_code error;
  // Made absolute so that "." gets a real name: run inside a folder demo, the hint names
  // build/demo. Normalizing may leave a trailing slash, in which case the parent path holds the
  // name.
  fs::path folder = fs::absolute(path).lexically_normal();
  fs::path name = (folder.has_filename() ? folder : folder.parent_path()).filename();
  if (fs::exists(path / "CMakeLists.txt", error) && !name.empty())
    text += " (a project's is " + (path / "build" / name).lexically_normal().string() + ")";
  return text;
}

// The existence and folder tests come before the open, so the common mistakes get their own hints
// and not a bare "cannot be read".
std::vector<uint8_t> read_whole(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error))
    throw Failure(missing_file_text(path));
  if (fs::is_directory(path, error))
    throw Failure(folder_text(path));
  // A device or a pipe could be read for ever.
  if (!fs::is_regular_file(path, error))
    throw Failure(path.string() + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw Failure(path.string() + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Tells by the MZ at the start and the magic in the last bytes. The size test must come before the
// pointer arithmetic, which would otherwise point before the buffer in a short file. A Windows
// program without the magic gives false and is refused later for lacking ELF magic.
bool has_trailer_magic(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'Z')
    return false;
  if (bytes.size() < sizeof(tavix::carrier::Trailer))
    return false;
  const uint8_t* magic = bytes.data() + bytes.size() - sizeof tavix::carrier::kTrailerMagic;
  return std::memcmp(magic, tavix::carrier::kTrailerMagic, sizeof tavix::carrier::kTrailerMagic) ==
         0;
}

// Call only after has_trailer_magic, which ensures there are enough bytes to copy a trailer from.
void check_packed(ApplicationFile& file) {
  std::memcpy(&file.trailer, file.bytes.data() + file.bytes.size() - sizeof file.trailer,
              sizeof file.trailer);
  std::string fault = tavix::carrier::trailer_fault(file.trailer, file.bytes.size());
  // application() cuts the payload by the trailer's own offset and size, so the checksum is
  // computed only if trailer_fault found nothing wrong.
  if (fault.empty() &&
      tavix::carrier::payload_checksum(file.application()) != file.trailer.payload_checksum)
    fault = "the carried application is damaged (its checksum differs)";
  if (!fault.empty())
    throw Failure(file.path.string() + ": " + fault);
}

constexpr const char* kNoEntry = "not a TAVIX application (it exports no tavix_elf_entry)";

// Whether the entry's name is anywhere in the file: an application's
// dynamic string table holds it.
bool names_entry(std::span<const uint8_t> bytes) {
  // Searches the raw bytes, so a match proves nothing by itself; exports_entry gives the real
  // answer. A miss spares laying out the image.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text.find(tavix::elf::kEntryName) != std::string_view::npos;
}

bool exports_entry(const DynamicSymbols& symbols) {
  return std::find(symbols.exports.begin(), symbols.exports.end(), tavix::elf::kEntryName) !=
         symbols.exports.end();
}

// The trailer's copy of the carried file's services is outside the
// checksum; the carrier would ask the host for the trailer's.
void check_carried_services(const ApplicationFile& file, const tavix::elf::ElfFile& elf) {
  uint64_t carried = 0;
  try {
    carried = tavix::elf::read_static_u64(elf, "tavix_app_required_services");
  } catch (const tavix::elf::LoadError&) {
    return;  // a stripped file: nothing to compare with
  }
  if (carried != file.trailer.required_services)
    throw Failure(file.path.string() + ": the trailer is damaged (its required services " +
                  hex(file.trailer.required_services) + " differ from the carried application's " +
                  hex(carried) + ")");
}

// Zeroed pages the system hands out as they are touched: a layout may
// span up to 4 GiB of which the file fills little.
class ImageMemory {
 public:
  // Throws LoadError if the mapping fails. The destructor does not run then, so it only ever
  // unmaps pages that were obtained.
  explicit ImageMemory(uint64_t size) : size_(size) {
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
      throw tavix::elf::LoadError("too large to lay out");
    pages_ = static_cast<uint8_t*>(pages);
  }
  ~ImageMemory() { munmap(pages_, size_); }
  // A copy would unmap the same pages a second time.
  ImageMemory(const ImageMemory&) = delete;
  ImageMemory& operator=(const ImageMemory&) = delete;
  uint8_t* get() const { return pages_; }

 private:
  uint64_t size_;
  uint8_t* pages_ = nullptr;
};

}  // namespace

// The span points into bytes, or for a packed program into the payload within them. It is valid
// only while this object's bytes live and are not resized.
std::span<const uint8_t> ApplicationFile::application() const {
  if (kind == FileKind::kLinuxApplication)
    return bytes;
  return std::span<const uint8_t>(bytes).subspan(trailer.payload_offset, trailer.payload_size);
}

DynamicSymbols read_dynamic_symbols(const tavix::elf::ElfFile& file) {
  tavix::elf::ImageLayout layout = tavix::elf::image_layout(file);
  ImageMemory memory(layout.size());
  tavix::elf::Image image(file, layout, memory.get());
  tavix::elf::DynamicInfo dynamic = tavix::elf::read_dynamic(file, image);
  tavix::elf::SymbolTable table(image, dynamic);
  DynamicSymbols symbols;
  // Starts at 1 because entry 0 of an ELF symbol table is the reserved null symbol.
  for (uint64_t index = 1; index < table.count(); ++index) {
    const tavix::elf::Symbol& symbol = table.symbol(index);
    // Copied into a string because the image's memory is unmapped when this function returns.
    // Section index 0 marks an undefined symbol, hence an import.
    std::string name(table.name(symbol));
    (symbol.st_shndx == 0 ? symbols.imports : symbols.exports).push_back(name);
  }
  return symbols;
}

ApplicationFile read_application_file(const fs::path& path) {
  ApplicationFile file;
  file.path = path;
  file.bytes = read_whole(path);
  // The packed form is tried first because its file starts with MZ, which the ELF test below would
  // refuse.
  if (has_trailer_magic(file.bytes)) {
    file.kind = FileKind::kPackedProgram;
    check_packed(file);
  } else if (file.bytes.size() < sizeof kElfMagic ||
             std::memcmp(file.bytes.data(), kElfMagic, sizeof kElfMagic) != 0) {
    throw Failure(path.string() +
                  ": not a TAVIX application (neither an application file nor a packed program)");
  }
  // Makes an error inside a packed program read "APP.exe: its carried application is not a TAVIX
  // application ..."; for a plain file it stays empty.
  const char* where = file.kind == FileKind::kPackedProgram ? "its carried application " : "";
  try {
    tavix::elf::ElfFile elf = tavix::elf::check_elf_file(file.application());
    // An ordinary program is named as such before the loader's first
    // objection to it (the libraries it needs).
    if (!names_entry(file.application()) || !exports_entry(read_dynamic_symbols(elf)))
      throw tavix::elf::LoadError(std::string(file.kind == FileKind::kPackedProgram ? "is " : "") +
                                  kNoEntry);
    // Comes last, as it reads a symbol from an ELF file that has passed the checks above.
    if (file.kind == FileKind::kPackedProgram)
      check_carried_services(file, elf);
  } catch (const tavix::elf::LoadError& error) {
    throw Failure(path.string() + ": " + where + error.what());
  }
  return file;
}

}  // namespace tavix::cli
