/*
 * Names the function at a run-time address by opening the file of the loaded module that holds it
 * and scanning the COFF symbol table there. find_pe_symbol turns the address into an offset from
 * the module's base; read_table then locates symbols, strings and section headers,
 * nearest_function picks the closest start, and read_name fetches its name. SymbolTable carries
 * the file offsets between these steps, so read_table has to succeed before the other two run.
 */
#include "pe_symbols.h"

#include <windows.h>

#include <cstring>

#include "elf_symbols.h"

namespace tavix::fault {
namespace {

// Bounds the header array that SymbolTable keeps on the stack; read_table refuses a file with more
// sections.
constexpr int kMostSections = 96;
constexpr int kSymbolsPerRead = 64;
constexpr BYTE kFunctionType = 0x20;  // COFF's "function" derived type

// Owns the file handle. When the file cannot be opened the handle stays invalid and reads give 0
// bytes, so callers need no separate check for opening.
class ModuleFile {
 public:
  explicit ModuleFile(HMODULE module) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A path that does not fit returns a length of MAX_PATH, so only a shorter one is complete.
    if (length > 0 && length < MAX_PATH)
      handle_ =
          CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~ModuleFile() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;

  // Bytes read at offset, fewer at the file's end; 0 on failure.
  DWORD read_some(uint64_t offset, void* out, DWORD size) const {
    // The position travels with the call instead of a file pointer, split into halves: offset
    // 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    if (handle_ == INVALID_HANDLE_VALUE || !ReadFile(handle_, out, size, &done, &at))
      return 0;
    return done;
  }
  bool read(uint64_t offset, void* out, DWORD size) const {
    return read_some(offset, out, size) == size;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

struct SymbolTable {
  uint64_t symbols = 0;  // file offset
  uint32_t count = 0;
  uint64_t strings = 0;  // file offset of the string table
  IMAGE_SECTION_HEADER sections[kMostSections];
  int section_count = 0;
};

bool read_table(const ModuleFile& file, SymbolTable& table) {
  IMAGE_DOS_HEADER dos;
  IMAGE_FILE_HEADER header;
  // e_lfanew is where the 4-byte PE signature starts; the file header follows it.
  if (!file.read(0, &dos, sizeof dos) ||
      !file.read(static_cast<uint64_t>(dos.e_lfanew) + 4, &header, sizeof header) ||
      header.PointerToSymbolTable == 0 || header.NumberOfSections > kMostSections)
    return false;
  table.symbols = header.PointerToSymbolTable;
  table.count = header.NumberOfSymbols;
  // The strings come right after the 18-byte symbols: 10 symbols at 0x1000 put them at 0x10B4.
  table.strings = table.symbols + uint64_t{table.count} * IMAGE_SIZEOF_SYMBOL;
  table.section_count = header.NumberOfSections;
  uint64_t sections =
      static_cast<uint64_t>(dos.e_lfanew) + 4 + sizeof header + header.SizeOfOptionalHeader;
  return file.read(sections, table.sections,
                   static_cast<DWORD>(table.section_count * sizeof(IMAGE_SECTION_HEADER)));
}

// The function symbol with the highest address at or below `rva`.
bool nearest_function(const ModuleFile& file, const SymbolTable& table, uint64_t rva,
                      IMAGE_SYMBOL& best, uint64_t& best_rva) {
  bool found = false;
  IMAGE_SYMBOL symbols[kSymbolsPerRead];
  // The table is not assumed to be sorted, so the scan covers all of it. With 100 symbols it reads
  // 64, then 36; if a read fails, the best match so far stands.
  for (uint32_t first = 0; first < table.count; first += kSymbolsPerRead) {
    uint32_t batch = table.count - first < kSymbolsPerRead ? table.count - first : kSymbolsPerRead;
    if (!file.read(table.symbols + uint64_t{first} * IMAGE_SIZEOF_SYMBOL, symbols,
                   batch * IMAGE_SIZEOF_SYMBOL))
      return found;
    for (uint32_t index = 0; index < batch; ++index) {
      const IMAGE_SYMBOL& symbol = symbols[index];
      // Section numbers count from 1; zero and negative ones mark undefined, absolute or debugging
      // symbols, which have no section header to index.
      if ((symbol.Type & 0xF0) != kFunctionType || symbol.SectionNumber < 1 ||
          symbol.SectionNumber > table.section_count)
        continue;
      // Value is relative to the section: 0x250 in a section at 0x1000 starts at 0x1250. Of
      // symbols with equal starts the first is kept.
      uint64_t start = table.sections[symbol.SectionNumber - 1].VirtualAddress + symbol.Value;
      if (start <= rva && (!found || start > best_rva)) {
        best = symbol;
        best_rva = start;
        found = true;
      }
    }
  }
  return found;
}

void read_name(const ModuleFile& file, const SymbolTable& table, const IMAGE_SYMBOL& symbol,
               char* name) {
  // A name of up to 8 bytes sits in the symbol itself, without a terminator when it fills all 8.
  // Otherwise the first four bytes are zero and the next four give an offset into the string
  // table.
  if (symbol.N.Name.Short != 0) {
    std::memcpy(name, symbol.N.ShortName, 8);
    name[8] = 0;
    return;
  }
  // The string table ends the file: a name near its end is read short.
  DWORD length = file.read_some(table.strings + symbol.N.Name.Long, name, kSymbolNameSize - 1);
  name[length] = 0;
}

}  // namespace

bool find_pe_symbol(uint64_t address, char* name, uint64_t* offset) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(address), &module))
    return false;
  ModuleFile file(module);
  SymbolTable table;
  IMAGE_SYMBOL symbol;
  uint64_t start = 0;
  uint64_t rva = address - reinterpret_cast<uint64_t>(module);
  if (!read_table(file, table) || !nearest_function(file, table, rva, symbol, start))
    return false;
  // A failed string read leaves the name empty, which the return value reports as no symbol.
  read_name(file, table, symbol, name);
  *offset = rva - start;
  return name[0] != 0;
}

}  // namespace tavix::fault
