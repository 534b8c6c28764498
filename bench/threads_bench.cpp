// The cost of the turn discipline: a turn hand-off between two workers (with
// and without idle workers blocked in condition_wait), a dispatch round trip
// through the sleeping main thread, and a bare pthread ping-pong to compare.
// Every figure is one round trip, that is two hand-offs.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host_harness.h"
#include "worker_fixture.h"

namespace {

using qorven::test::run_in_host;
using qorven::test::Workers;

// Workers parked in condition_wait for the whole measurement.
class IdleWorkers {
 public:
  IdleWorkers(const tavix_api& api, Workers& workers, int count)
      : api_(api), mutex_(api.mutex_create()), cond_(api.condition_create()), count_(count) {
    for (int i = 0; i < count; ++i)
      handles_.push_back(workers.start([this] { return park(); }));
  }

  bool all_parked() const { return parked_.load() == count_; }

  ~IdleWorkers() {
    api_.mutex_lock(mutex_);
    released_ = true;
    api_.condition_broadcast(cond_);
    api_.mutex_unlock(mutex_);
    for (tavix_handle h : handles_)
      api_.thread_join(h, nullptr);
    api_.condition_destroy(cond_);
    api_.mutex_destroy(mutex_);
  }

 private:
  uint64_t park() {
    api_.mutex_lock(mutex_);
    ++parked_;
    while (!released_)
      api_.condition_wait(cond_, mutex_);
    api_.mutex_unlock(mutex_);
    return 0;
  }

  const tavix_api& api_;
  tavix_handle mutex_;
  tavix_handle cond_;
  int count_;
  std::atomic<int> parked_{0};
  bool released_ = false;
  std::vector<tavix_handle> handles_;
};

void BM_TurnHandOff(benchmark::State& state) {
  run_in_host([&](const tavix_api& api) {
    Workers workers(api);
    IdleWorkers idle(api, workers, static_cast<int>(state.range(0)));
    std::atomic<bool> done{false};
    tavix_handle partner = workers.start([&] {
      while (!done)
        api.thread_yield();
      return 0;
    });
    tavix_handle timer = workers.start([&] {
      while (!idle.all_parked())
        api.thread_yield();
      for (auto _ : state)
        api.thread_yield();
      done = true;
      return 0;
    });
    api.thread_join(timer, nullptr);
    api.thread_join(partner, nullptr);
    return 0;
  });
}
BENCHMARK(BM_TurnHandOff)->Arg(0)->Arg(60)->UseRealTime();

TAVIX_CALL int32_t answer(uint64_t a, uint64_t, uint64_t, uint32_t) {
  return static_cast<int32_t>(a);
}

void BM_DispatchRoundTrip(benchmark::State& state) {
  run_in_host([&](const tavix_api& api) {
    Workers workers(api);
    std::atomic<bool> done{false};
    tavix_handle submitter = workers.start([&] {
      for (auto _ : state) {
        int32_t result = 0;
        api.dispatch_wait(api.dispatch_submit(answer, 42, 0, 0, 0), 60000, &result);
        benchmark::DoNotOptimize(result);
      }
      done = true;
      return 0;
    });
    while (!done)
      api.runtime_sleep(100);
    api.thread_join(submitter, nullptr);
    return 0;
  });
}
BENCHMARK(BM_DispatchRoundTrip)->UseRealTime();

// The same ping-pong as BM_TurnHandOff with a bare mutex and condition.
void BM_PthreadPingPong(benchmark::State& state) {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  int turn = 0;
  bool done = false;
  std::thread partner([&] {
    pthread_mutex_lock(&mutex);
    for (;;) {
      while (turn == 0 && !done)
        pthread_cond_wait(&cond, &mutex);
      if (done)
        break;
      turn = 0;
      pthread_cond_broadcast(&cond);
    }
    pthread_mutex_unlock(&mutex);
  });
  std::thread timer([&] {
    for (auto _ : state) {
      pthread_mutex_lock(&mutex);
      turn = 1;
      pthread_cond_broadcast(&cond);
      while (turn == 1)
        pthread_cond_wait(&cond, &mutex);
      pthread_mutex_unlock(&mutex);
    }
    pthread_mutex_lock(&mutex);
    done = true;
    pthread_cond_broadcast(&cond);
    pthread_mutex_unlock(&mutex);
  });
  timer.join();
  partner.join();
}
BENCHMARK(BM_PthreadPingPong)->UseRealTime();

// Conditions the application keeps alive while it measures.
std::vector<tavix_handle> create_conditions(const tavix_api& api, int64_t count) {
  std::vector<tavix_handle> conditions;
  for (int64_t i = 0; i < count; ++i)
    conditions.push_back(api.condition_create());
  return conditions;
}

// One destruction among `range(0)` live conditions, oldest first (the
// oldest was the far end of the list when destruction searched it).
void BM_ConditionDestroy(benchmark::State& state) {
  run_in_host([&](const tavix_api& api) {
    std::vector<tavix_handle> conditions = create_conditions(api, state.range(0));
    size_t next = 0;
    for (auto _ : state) {
      api.condition_destroy(conditions[next]);
      state.PauseTiming();
      conditions[next] = api.condition_create();
      next = (next + 1) % conditions.size();
      state.ResumeTiming();
    }
    for (tavix_handle c : conditions)
      api.condition_destroy(c);
    return 0;
  });
}
BENCHMARK(BM_ConditionDestroy)->Arg(1000)->Arg(100000);

// A submission broadcasts every live condition; the main thread runs the
// request in dispatch_poll and collects it.
void BM_DispatchSubmitAmongConditions(benchmark::State& state) {
  run_in_host([&](const tavix_api& api) {
    std::vector<tavix_handle> conditions = create_conditions(api, state.range(0));
    for (auto _ : state) {
      uint64_t id = api.dispatch_submit(answer, 1, 0, 0, 0);
      api.dispatch_poll();
      api.dispatch_wait(id, 0, nullptr);
    }
    for (tavix_handle c : conditions)
      api.condition_destroy(c);
    return 0;
  });
}
BENCHMARK(BM_DispatchSubmitAmongConditions)->Arg(0)->Arg(1000)->Arg(100000);

}  // namespace
