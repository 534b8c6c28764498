// An uncontended lock and unlock through the table, against the same pair on
// a bare pthread mutex. Each iteration is a batch of 1,000 pairs, since one
// pair is far shorter than reading the clock: its microseconds are the
// nanoseconds of one pair.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <tavix/tavix.h>
#include <tavix/tavix_linux.h>

#include "paired.h"

namespace {

constexpr int kPairs = 1000;
benchmark::State* Measured;

TAVIX_CALL int32_t lock_unlock_entry(const tavix_api* api) {
  const tavix_handle mutex = api->mutex_create();
  pthread_mutex_t bare = PTHREAD_MUTEX_INITIALIZER;
  tavix::bench::time_against(
      *Measured,
      [&] {
        for (int i = 0; i < kPairs; ++i) {
          api->mutex_lock(mutex);
          api->mutex_unlock(mutex);
        }
      },
      [&] {
        for (int i = 0; i < kPairs; ++i) {
          pthread_mutex_lock(&bare);
          pthread_mutex_unlock(&bare);
        }
      });
  return api->mutex_destroy(mutex);
}

void BM_MutexLockUnlock(benchmark::State& state) {
  Measured = &state;
  const tavix_descriptor descriptor = tavix_startup_descriptor(SERVICES_STARTUP);
  if (TavixRun(lock_unlock_entry, &descriptor) != 0)
    state.SkipWithError("the run failed");
}
BENCHMARK(BM_MutexLockUnlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
