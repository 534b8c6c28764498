// The application's dynamic symbols, bounded by its GNU hash table, which
// is also how names are found (the table is the only one ld writes for it).
// The table, its chains and the symbols must lie in the file's bytes, so
// every walk over them ends within the file's size.
#ifndef TAVIX_TOOLS_ELF_SYMBOLS_H
#define TAVIX_TOOLS_ELF_SYMBOLS_H

#include <cstdint>
#include <string_view>

#include "dynamic.h"
#include "image.h"

namespace tavix::elf {

class SymbolTable {
 public:
  SymbolTable(const Image& image, const DynamicInfo& dynamic);

  // How many symbols the hash table bounds; symbol(index) is valid below it.
  uint64_t count() const { return count_; }
  const Symbol& symbol(uint64_t index) const;
  std::string_view name(const Symbol& symbol) const;
  // The symbol of that name among the hashed (defined) ones, or null.
  const Symbol* find(std::string_view wanted) const;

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
  uint64_t chains_;       // link-time address of the chain array
  uint64_t chain_count_;  // chain entries the file holds
  uint64_t count_;
};

}  // namespace tavix::elf

#endif
