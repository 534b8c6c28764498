// The layer's mutexes, as conditions use them with the gate held.
#ifndef TAVIX_STDC_MUTEXES_H
#define TAVIX_STDC_MUTEXES_H

#include <stdint.h>

#include "layer.h"

namespace tavix::stdc {

struct MutexRecord {
  bool used;
  int type;
  tavix_handle owner;  // 0 when free
  uint32_t depth;      // locks of a recursive mutex by its owner
  uint32_t waiters;
};

// With the gate held: the record a mutex word names, made (default type)
// for a zero-filled word; null with an error number in `error`.
MutexRecord* mutex_record(uint32_t* word, int& error);

// With the gate held: gives the mutex up entirely (whatever its depth);
// returns the depth it had.
uint32_t mutex_release(MutexRecord& mutex);

// With the gate held: waits until the mutex is free and takes it with
// `depth`; false when the host ended the wait.
bool mutex_take(MutexRecord& mutex, tavix_handle self, uint32_t depth);

}  // namespace tavix::stdc

#endif
