#include "symbols.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "load_error.h"

namespace tavix::elf {
namespace {

// The arithmetic wraps at 32 bits, as the hash requires. For "a" it gives 5381 * 33 + 97 = 177670.
uint32_t gnu_hash(std::string_view name) {
  uint32_t hash = 5381;
  for (char byte : name)
    hash = hash * 33 + static_cast<unsigned char>(byte);
  return hash;
}

}  // namespace

SymbolTable::SymbolTable(const Image& image, const DynamicInfo& dynamic)
    : image_(image),
      strings_(image.in_file<const char>(dynamic.strings, dynamic.strings_size, "string table")),
      strings_size_(dynamic.strings_size),
      symbols_(dynamic.symbols) {
  const uint32_t* header = image.in_file<const uint32_t>(dynamic.gnu_hash, 4, "GNU hash table");
  bucket_count_ = header[0];
  first_hashed_ = header[1];
  bloom_words_ = header[2];
  bloom_shift_ = header[3];
  // find() divides by both counts, and shifting a 32-bit hash by 32 or more is undefined.
  if (bucket_count_ == 0 || bloom_words_ == 0 || bloom_shift_ >= 32)
    throw LoadError("GNU hash table is malformed");
  uint64_t bloom_at = dynamic.gnu_hash + 16;
  bloom_ = image.in_file<const uint64_t>(bloom_at, bloom_words_, "GNU hash table");
  uint64_t buckets_at = bloom_at + uint64_t{bloom_words_} * 8;
  buckets_ = image.in_file<const uint32_t>(buckets_at, bucket_count_, "GNU hash table");
  chains_ = buckets_at + uint64_t{bucket_count_} * 4;
  chain_count_ = image.file_bytes_from(chains_) / 4;
  // Comes after the bucket and chain fields are set, because count_symbols() reads them.
  count_ = count_symbols();
  image.in_file<const Symbol>(symbols_, count_, "symbol table");
}

uint32_t SymbolTable::chain(uint64_t index) const {
  // An index below first_hashed_ wraps to a huge number and fails this test too. With
  // first_hashed_ 5, index 7 reads the third entry, 8 bytes into the chains.
  if (index - first_hashed_ >= chain_count_)
    throw LoadError("GNU hash chain runs past the file bytes");
  return *image_.at<const uint32_t>(chains_ + (index - first_hashed_) * 4, 1, "GNU hash chain");
}

// One past the highest symbol index: the last hashed symbol ends the chain
// that starts at the highest bucket; without hashed symbols, the unhashed
// ones below the first hashed index are all there is. The walk takes at
// most one step per chain entry in the file.
uint64_t SymbolTable::count_symbols() const {
  uint64_t highest = 0;
  for (uint32_t bucket = 0; bucket < bucket_count_; ++bucket)
    highest = std::max<uint64_t>(highest, buckets_[bucket]);
  if (highest < first_hashed_)
    return first_hashed_;
  while ((chain(highest) & 1) == 0)
    ++highest;
  return highest + 1;
}

const Symbol& SymbolTable::symbol(uint64_t index) const {
  if (index >= count_)
    throw LoadError("symbol index " + std::to_string(index) + " is out of range");
  return *image_.at<const Symbol>(symbols_ + index * sizeof(Symbol), 1, "symbol table");
}

std::string_view SymbolTable::name(const Symbol& symbol) const {
  uint64_t offset = symbol.st_name;
  const void* end = offset < strings_size_
                        ? std::memchr(strings_ + offset, '\0', strings_size_ - offset)
                        : nullptr;
  if (end == nullptr)
    throw LoadError("symbol name lies outside the string table");
  const char* text = strings_ + offset;
  return {text, static_cast<size_t>(static_cast<const char*>(end) - text)};
}

const Symbol* SymbolTable::find(std::string_view wanted) const {
  uint32_t hash = gnu_hash(wanted);
  uint64_t word = bloom_[(hash / 64) % bloom_words_];
  // Both bits must be set or the name is surely absent. Hash 200 with a shift of 6 picks bits 8
  // and 3, so the mask is 0x108.
  uint64_t mask = (uint64_t{1} << (hash % 64)) | (uint64_t{1} << ((hash >> bloom_shift_) % 64));
  if ((word & mask) != mask)
    return nullptr;
  for (uint64_t index = buckets_[hash % bucket_count_]; index >= first_hashed_ && index < count_;
       ++index) {
    uint32_t entry = chain(index);
    const Symbol& candidate = symbol(index);
    // Bit 0 of a chain entry marks the end of the chain instead of belonging to the hash, so it is
    // forced on in both sides. Different names can share a hash, hence the name comparison.
    if ((entry | 1) == (hash | 1) && name(candidate) == wanted)
      return &candidate;
    if (entry & 1)
      break;
  }
  return nullptr;
}

}  // namespace tavix::elf
