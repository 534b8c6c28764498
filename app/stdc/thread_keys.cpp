// Thread-specific data: keys with destructors, the values in each
// thread's record.
#include <errno.h>
#include <pthread.h>

#include "thread_gate.h"
#include "thread_records.h"

namespace tavix::stdc {

namespace {

struct Key {
  bool used;
  void (*destructor)(void*);
};

Key Keys[kKeyCount];

bool key_in_use(pthread_key_t key) {
  return key < kKeyCount && Keys[key].used;
}

}  // namespace

// Works in rounds because a destructor may set values again. A round that calls nothing ends the
// work early; values still set after the last round are left.
void run_key_destructors(ThreadRecord& record) {
  for (int round = 0; round < PTHREAD_DESTRUCTOR_ITERATIONS; ++round) {
    bool called = false;
    for (unsigned key = 0; key < kKeyCount; ++key) {
      void* value = record.values[key];
      void (*destructor)(void*) = Keys[key].used ? Keys[key].destructor : nullptr;
      if (value == nullptr || destructor == nullptr)
        continue;
      // Cleared before the call, so that a value the destructor stores under the same key is kept
      // for the next round.
      record.values[key] = nullptr;
      destructor(value);
      called = true;
    }
    if (!called)
      return;
  }
}

}  // namespace tavix::stdc

using namespace tavix::stdc;

extern "C" {

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
  if (!gate_enter())
    return EAGAIN;
  int error = EAGAIN;
  for (unsigned index = 0; index < kKeyCount && error != 0; ++index) {
    if (!Keys[index].used) {
      Keys[index] = Key{true, destructor};
      // Makes the new key read as null in every recorded thread; clear_key needs the gate held.
      clear_key(index);
      *key = index;
      error = 0;
    }
  }
  gate_leave();
  return error;
}

// Values still set are dropped without a call to the destructor, so releasing what they point to
// is up to the program.
int pthread_key_delete(pthread_key_t key) {
  if (!gate_enter())
    return EAGAIN;
  int error = key_in_use(key) ? 0 : EINVAL;
  if (error == 0) {
    Keys[key] = Key{};
    clear_key(key);
  }
  gate_leave();
  return error;
}

// A key out of range gives null before any record is looked up or made.
void* pthread_getspecific(pthread_key_t key) {
  ThreadRecord* record = key < kKeyCount ? current_record() : nullptr;
  return record != nullptr ? record->values[key] : nullptr;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
  if (!key_in_use(key))
    return EINVAL;
  ThreadRecord* record = current_record();
  if (record == nullptr)
    return ENOMEM;
  record->values[key] = const_cast<void*>(value);
  return 0;
}

}  // extern "C"
