// Helper threads taking chunks from a shared counter.
#include "host_common/chunk_crew.h"

#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace qorven {

namespace {

// A woken helper must not take the processor of the thread that woke it,
// which is about to do its own share: on Linux a batch thread does not
// preempt on waking. Measured on a 15-core VM, waking three normal helpers
// held the waker up for 2.7 ms in about one run of four.
void yield_to_the_waker() {
#if defined(__linux__)
  const sched_param parameters{};
  sched_setscheduler(0, SCHED_BATCH, &parameters);
#endif
}

}  // namespace

size_t processors_available() {
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
    return size_t(CPU_COUNT(&allowed));
  }
#endif
  return std::thread::hardware_concurrency();
}

size_t ChunkCrew::start(size_t helpers) {
  stop();
  helpers_.reserve(helpers);
  for (size_t i = 0; i < helpers; ++i) {
    try {
      helpers_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  return helpers_.size();
}

void ChunkCrew::stop() {
  if (helpers_.empty()) {
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  job_posted_.notify_all();
  for (std::thread& helper : helpers_) {
    helper.join();
  }
  helpers_.clear();
  const std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
}

size_t ChunkCrew::take_chunks(const Job& job) {
  size_t done = 0;
  uint64_t next = next_chunk_.load(std::memory_order_relaxed);
  for (;;) {
    const size_t chunk = uint32_t(next);
    if (next >> 32 != job.number || chunk >= job.chunks) {
      return done;
    }
    if (next_chunk_.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) {
      job.work(job.context, chunk, chunk + 1);
      ++done;
      next = next_chunk_.load(std::memory_order_relaxed);
    }
  }
}

void ChunkCrew::run(size_t chunks, Work work, const void* context) {
  if (helpers_.empty() || chunks < 2) {
    work(context, 0, chunks);
  } else if (rest_left_ != 0) {
    --rest_left_;
    work(context, 0, chunks);
  } else {
    switch (run_shared(work, context, chunks)) {
      case Shared::kHelped:
        next_rest_ = kFirstRest;
        break;
      case Shared::kUnhelped:
        break;
      case Shared::kHeldUp:
        rest_left_ = next_rest_;
        next_rest_ = std::min(next_rest_ * 2, kLongestRest);
        break;
    }
  }
  last_end_ = std::chrono::steady_clock::now();
}

ChunkCrew::Shared ChunkCrew::run_shared(Work work, const void* context, size_t chunks) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Job job;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job = Job{work, context, chunks, job_.number + 1};
    job_ = job;
    chunks_done_.store(0, std::memory_order_relaxed);
    next_chunk_.store(uint64_t{job.number} << 32, std::memory_order_relaxed);
    jobs_close_together_.store(start - last_end_ <= kSpinLimit, std::memory_order_relaxed);
    posted_.store(job.number, std::memory_order_relaxed);
  }
  job_posted_.notify_all();
  // Waking the helpers is their cost, not this thread's pace.
  const Clock::time_point posted = Clock::now();
  const size_t mine = take_chunks(job);
  const Clock::time_point worked = Clock::now();
  // Every chunk is taken now: only those a helper took are left to wait for.
  // Yielding lets a helper that lost its processor finish.
  while (mine + chunks_done_.load(std::memory_order_acquire) < chunks) {
    std::this_thread::yield();
  }
  if (mine == 0) {
    return Shared::kHelped;
  }
  // This thread alone, at the pace it kept, with an eighth for noise.
  const Clock::duration alone = (worked - posted) * int64_t(chunks) / int64_t(mine);
  if (Clock::now() - start > alone + alone / 8) {
    return Shared::kHeldUp;
  }
  return mine == chunks ? Shared::kUnhelped : Shared::kHelped;
}

void ChunkCrew::await_posting_after(uint32_t served) const {
  if (!jobs_close_together_.load(std::memory_order_relaxed)) {
    return;
  }
  const auto until = std::chrono::steady_clock::now() + kSpinLimit;
  while (posted_.load(std::memory_order_relaxed) == served) {
    for (int i = 0; i < 64; ++i) {
      _mm_pause();
    }
    if (std::chrono::steady_clock::now() >= until) {
      return;
    }
  }
}

void ChunkCrew::serve() {
  yield_to_the_waker();
  uint32_t served = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (job_.number == served) {
      lock.unlock();
      await_posting_after(served);
      lock.lock();
    }
    job_posted_.wait(lock, [&] { return stopping_ || job_.number != served; });
    if (stopping_) {
      return;
    }
    const Job job = job_;
    served = job.number;
    lock.unlock();
    const size_t done = take_chunks(job);
    if (done != 0) {
      chunks_done_.fetch_add(done, std::memory_order_release);
    }
    lock.lock();
  }
}

}  // namespace qorven
