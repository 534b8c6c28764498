// The records that mutex and condition words name by number (from 1; 0 in
// a word means not made yet). Used with the gate held. Records are made on
// the heap as needed and kept for reuse.
#ifndef TAVIX_STDC_RECORD_TABLE_H
#define TAVIX_STDC_RECORD_TABLE_H

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

namespace tavix::stdc {

// Record has a `bool used` that is false in a zero-filled record.
template <typename Record, uint32_t kCount>
class RecordTable {
 public:
  // A record set to `initial` (which is marked used), its number; 0 when
  // none can be had.
  uint32_t make(const Record& initial) {
    for (uint32_t tries = 0; tries < kCount; ++tries) {
      uint32_t index = (next_ + tries) % kCount;
      if (records_[index] == nullptr)
        records_[index] = static_cast<Record*>(calloc(1, sizeof(Record)));
      if (records_[index] != nullptr && !records_[index]->used) {
        *records_[index] = initial;
        records_[index]->used = true;
        next_ = index + 1;
        return index + 1;
      }
    }
    return 0;
  }

  // The record a word names, made from `fresh` for a word of 0; null with
  // EAGAIN (none left) or EINVAL (the word names none) in `error`.
  Record* resolve(uint32_t* word, const Record& fresh, int& error) {
    if (*word == 0 && (*word = make(fresh)) == 0) {
      error = EAGAIN;
      return nullptr;
    }
    uint32_t number = *word;
    if (number > kCount || records_[number - 1] == nullptr || !records_[number - 1]->used) {
      error = EINVAL;
      return nullptr;
    }
    return records_[number - 1];
  }

 private:
  Record* records_[kCount] = {};
  uint32_t next_ = 0;
};

}  // namespace tavix::stdc

#endif
