// pthread_create and the rest of a thread's life on the table's thread
// slots. Every thread the layer knows has a record; a detached thread's
// host thread is joined by the layer once it has ended (at the next
// pthread_create or pthread_detach), since the hosts keep a thread's slot
// until it is joined.
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "thread_gate.h"
#include "thread_records.h"

using tavix::app::Api;

namespace tavix::stdc {

namespace {

// Both hosts' most: 62 workers on Linux, 15 on Windows.
constexpr unsigned kThreadCount = 64;
// What a thread gets when it asks for nothing: the Windows host's largest
// stack, so that a program meets the same limit on both hosts.
constexpr uint32_t kDefaultStack = 1024 * 1024;
constexpr tavix_handle kMainHandle = 1;

ThreadRecord MainRecord = {1,     kMainHandle, nullptr, nullptr, nullptr, false,
                           false, false,       false,   {},      {}};
ThreadRecord* Records[kThreadCount];
pthread_t NextId = 2;

ThreadRecord* record_of_handle(tavix_handle handle) {
  if (handle == kMainHandle)
    return &MainRecord;
  for (ThreadRecord* record : Records)
    if (record != nullptr && record->handle == handle)
      return record;
  return nullptr;
}

ThreadRecord* record_of_id(pthread_t id) {
  if (id == MainRecord.id)
    return &MainRecord;
  for (ThreadRecord* record : Records)
    if (record != nullptr && record->id == id)
      return record;
  return nullptr;
}

bool store(ThreadRecord* record) {
  for (ThreadRecord*& entry : Records) {
    if (entry == nullptr) {
      entry = record;
      return true;
    }
  }
  return false;
}

void forget(ThreadRecord* record) {
  for (ThreadRecord*& entry : Records)
    if (entry == record)
      entry = nullptr;
}

ThreadRecord* new_record(void* (*start)(void*), void* argument) {
  auto* record = static_cast<ThreadRecord*>(calloc(1, sizeof(ThreadRecord)));
  if (record == nullptr)
    return nullptr;
  record->id = NextId++;
  record->start = start;
  record->argument = argument;
  return record;
}

// Joins the host threads of detached threads that have ended.
void reap_detached() {
  ThreadRecord* ended[kThreadCount];
  unsigned count = 0;
  if (!gate_enter())
    return;
  for (ThreadRecord* record : Records) {
    if (record != nullptr && record->detached && record->finished) {
      ended[count++] = record;
      forget(record);
    }
  }
  gate_leave();
  for (unsigned i = 0; i < count; ++i) {
    Api->thread_join(ended[i]->handle, nullptr);
    free(ended[i]);
  }
}

TAVIX_CALL uint64_t thread_entry(void* argument) {
  auto* record = static_cast<ThreadRecord*>(argument);
  // The creator stores the handle under the gate: wait for it.
  if (gate_enter())
    gate_leave();
  if (setjmp(record->exit_target) == 0) {
    record->exit_armed = true;
    record->result = record->start(record->argument);
  }
  record->exit_armed = false;
  run_key_destructors(*record);
  if (gate_enter()) {
    record->finished = true;
    gate_leave();
  }
  return 0;
}

// Waits until every other thread the layer started has ended, for the main
// thread's pthread_exit.
void wait_for_other_threads() {
  for (;;) {
    if (!gate_enter())
      return;
    bool running = false;
    for (ThreadRecord* record : Records)
      running = running || (record != nullptr && record->start != nullptr && !record->finished);
    if (!running) {
      gate_leave();
      return;
    }
    gate_pause();
    gate_leave();
  }
}

}  // namespace

bool ThreadsStarted = false;

bool threads_started() {
  return __atomic_load_n(&ThreadsStarted, __ATOMIC_RELAXED);
}

ThreadRecord* current_record() {
  if (!gate_enter())
    return nullptr;
  tavix_handle self = current_handle();
  ThreadRecord* record = record_of_handle(self);
  if (record == nullptr) {
    record = new_record(nullptr, nullptr);
    if (record != nullptr) {
      record->handle = self;
      if (!store(record)) {
        free(record);
        record = nullptr;
      }
    }
  }
  gate_leave();
  return record;
}

void clear_key(unsigned key) {
  MainRecord.values[key] = nullptr;
  for (ThreadRecord* record : Records)
    if (record != nullptr)
      record->values[key] = nullptr;
}

}  // namespace tavix::stdc

using namespace tavix::stdc;

extern "C" {

int pthread_attr_init(pthread_attr_t* attributes) {
  *attributes = pthread_attr_t{};
  attributes->is_initialized = 1;
  attributes->detachstate = PTHREAD_CREATE_JOINABLE;
  return 0;
}

int pthread_attr_destroy(pthread_attr_t* attributes) {
  attributes->is_initialized = 0;
  return 0;
}

int pthread_attr_setdetachstate(pthread_attr_t* attributes, int state) {
  if (state != PTHREAD_CREATE_JOINABLE && state != PTHREAD_CREATE_DETACHED)
    return EINVAL;
  attributes->detachstate = state;
  return 0;
}

int pthread_attr_getdetachstate(const pthread_attr_t* attributes, int* state) {
  *state = attributes->detachstate;
  return 0;
}

// The Windows host takes 16 KiB to 1 MiB; a size outside fails
// pthread_create there with EINVAL.
int pthread_attr_setstacksize(pthread_attr_t* attributes, size_t size) {
  if (size < PTHREAD_STACK_MIN || size > INT32_MAX)
    return EINVAL;
  attributes->stacksize = static_cast<int>(size);
  return 0;
}

int pthread_attr_getstacksize(const pthread_attr_t* attributes, size_t* size) {
  *size = attributes->stacksize != 0 ? static_cast<size_t>(attributes->stacksize) : kDefaultStack;
  return 0;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
  reap_detached();
  ThreadRecord* record = new_record(start, argument);
  if (record == nullptr)
    return EAGAIN;
  uint32_t stack = kDefaultStack;
  if (attributes != nullptr) {
    record->detached = attributes->detachstate == PTHREAD_CREATE_DETACHED;
    if (attributes->stacksize != 0)
      stack = static_cast<uint32_t>(attributes->stacksize);
  }
  if (!gate_enter()) {
    free(record);
    return EAGAIN;
  }
  int error = 0;
  // Before the thread can run: from now on the C library's locks ask the
  // host who holds them.
  __atomic_store_n(&ThreadsStarted, true, __ATOMIC_RELAXED);
  if (!store(record)) {
    error = EAGAIN;
  } else {
    record->handle = Api->thread_create(thread_entry, record, stack);
    if (record->handle == 0) {
      forget(record);
      error = EAGAIN;
    }
  }
  if (error == 0)
    *thread = record->id;
  gate_leave();
  if (error != 0)
    free(record);
  return error;
}

int pthread_join(pthread_t thread, void** result) {
  if (!gate_enter())
    return EAGAIN;
  ThreadRecord* record = record_of_id(thread);
  int error = 0;
  if (record != nullptr && record->handle == current_handle())
    error = EDEADLK;
  else if (record == nullptr || record == &MainRecord || record->start == nullptr)
    error = ESRCH;
  else if (record->detached || record->joining)
    error = EINVAL;
  else
    record->joining = true;
  gate_leave();
  if (error != 0)
    return error;
  bool joined = Api->thread_join(record->handle, nullptr) == 0;
  if (!gate_enter())
    return EAGAIN;
  if (joined)
    forget(record);
  else
    record->joining = false;
  gate_leave();
  if (!joined)
    return EDEADLK;
  if (result != nullptr)
    *result = record->result;
  free(record);
  return 0;
}

int pthread_detach(pthread_t thread) {
  if (!gate_enter())
    return EAGAIN;
  ThreadRecord* record = record_of_id(thread);
  int error = 0;
  if (record == nullptr || record == &MainRecord || record->start == nullptr)
    error = ESRCH;
  else if (record->detached || record->joining)
    error = EINVAL;
  else
    record->detached = true;
  gate_leave();
  if (error == 0)
    reap_detached();
  return error;
}

pthread_t pthread_self(void) {
  ThreadRecord* record = current_record();
  return record != nullptr ? record->id : 0;
}

int pthread_equal(pthread_t one, pthread_t other) {
  return one == other;
}

void pthread_exit(void* result) {
  ThreadRecord* record = current_record();
  if (record == &MainRecord) {
    // The process lives on until its other threads have ended, then ends
    // as exit(0) would.
    run_key_destructors(MainRecord);
    wait_for_other_threads();
    exit(0);
  }
  if (record == nullptr || !record->exit_armed)
    tavix::app::fail("C++ runtime: pthread_exit in a thread pthread_create did not start\n");
  record->result = result;
  longjmp(record->exit_target, 1);
}

// Cancellation points would need the host's help in every wait.
int pthread_cancel(pthread_t) {
  return ENOSYS;
}

}  // extern "C"
