// The layer's record of each thread: what pthread_create started, the main
// thread, and threads that the table's thread_create started directly.
#ifndef TAVIX_STDC_THREAD_RECORDS_H
#define TAVIX_STDC_THREAD_RECORDS_H

#include <pthread.h>
#include <setjmp.h>

#include "layer.h"

namespace tavix::stdc {

constexpr unsigned kKeyCount = PTHREAD_KEYS_MAX;

struct ThreadRecord {
  pthread_t id;
  tavix_handle handle;
  void* (*start)(void*);
  void* argument;
  void* result;
  bool detached;
  bool finished;
  bool joining;
  // Armed while start runs, for pthread_exit.
  bool exit_armed;
  jmp_buf exit_target;
  void* values[kKeyCount];
};

// The caller's record, made for a thread the layer did not start; null
// when the gate cannot be had or memory is exhausted.
ThreadRecord* current_record();

// Runs the key destructors of the record's values, as a thread ends
// (thread_keys.cpp).
void run_key_destructors(ThreadRecord& record);

// With the gate held: clears every thread's value of `key` (threads.cpp).
void clear_key(unsigned key);

}  // namespace tavix::stdc

#endif
