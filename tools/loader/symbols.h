// The application's dynamic symbols, bounded by its GNU hash table, which
// is also how names are found (the table is the only one ld writes for it).
#ifndef TAVIX_TOOLS_LOADER_SYMBOLS_H
#define TAVIX_TOOLS_LOADER_SYMBOLS_H

#include <elf.h>

#include <cstdint>
#include <string_view>

#include "dynamic.h"
#include "image.h"

namespace tavix_load {

class SymbolTable {
 public:
  SymbolTable(const Image& image, const DynamicInfo& dynamic);

  const Elf64_Sym& symbol(uint64_t index) const;
  std::string_view name(const Elf64_Sym& symbol) const;
  // The symbol of that name among the hashed (defined) ones, or null.
  const Elf64_Sym* find(std::string_view wanted) const;

 private:
  uint32_t chain(uint64_t index) const;
  uint64_t count_symbols() const;

  const Image& image_;
  const char* strings_;
  uint64_t strings_size_;
  uint64_t symbols_;
  uint32_t bucket_count_;
  uint32_t first_hashed_;
  const uint64_t* bloom_;
  uint32_t bloom_words_;
  uint32_t bloom_shift_;
  const uint32_t* buckets_;
  uint64_t chains_;  // link-time address of the chain array
  uint64_t count_;
};

}  // namespace tavix_load

#endif
