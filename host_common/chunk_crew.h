// A few helper threads that share the chunks of one piece of work with the
// thread that asks for it. The asking thread takes chunks too and waits only
// for chunks a helper has taken, so the work finishes even when no helper
// gets a processor in time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace qorven {

// The processors this process may run on (its affinity where the system has
// one), 0 when unknown.
size_t processors_available();

class ChunkCrew {
 public:
  // Does chunks first <= chunk < end, in order.
  using Work = void (*)(const void* context, size_t first, size_t end);

  ChunkCrew() = default;
  ChunkCrew(const ChunkCrew&) = delete;
  ChunkCrew& operator=(const ChunkCrew&) = delete;
  ~ChunkCrew() { stop(); }

  // Stops the present helpers and starts `helpers` new ones; fewer when the
  // system refuses a thread. Returns how many run.
  size_t start(size_t helpers);
  // Ends and joins every helper.
  void stop();
  size_t helpers() const { return helpers_.size(); }

  // Does every chunk below `chunks` exactly once and returns when all are
  // done; `chunks` must be below 2^32. Shared, each chunk is one call on
  // this thread or a helper; alone (no helpers, or helpers resting) it is
  // one call for all of them. One thread at a time may call run.
  //
  // A shared run that took longer than this thread alone would have, at the
  // pace it kept (an eighth more for noise), rests the helpers for the next
  // kFirstRest runs, doubling up to kLongestRest until a run they helped: on
  // a loaded machine a helper that loses its processor in the middle of a
  // chunk holds the run up.
  void run(size_t chunks, Work work, const void* context);
  // How many of the next runs are left to this thread alone.
  size_t resting() const { return rest_left_; }

  static constexpr size_t kFirstRest = 16;
  static constexpr size_t kLongestRest = 1024;
  // When a job is posted at most this long after the previous run ended, a
  // helper that finished its share watches for the next job this long before
  // it sleeps, since waking a sleeping thread measured 30 us to 2.8 ms on a
  // 15-core VM, most of a frame's composition.
  static constexpr std::chrono::microseconds kSpinLimit{1000};

 private:
  struct Job {
    Work work = nullptr;
    const void* context = nullptr;
    size_t chunks = 0;
    uint32_t number = 0;
  };

  enum class Shared {
    kHelped,    // helpers did chunks, and the run was no slower for them
    kUnhelped,  // this thread did every chunk, and waking the helpers cost little
    kHeldUp,    // slower than this thread alone would have been
  };
  Shared run_shared(Work work, const void* context, size_t chunks);
  // Takes and does chunks of `job` while it is the current job and has some
  // left; returns how many it did.
  size_t take_chunks(const Job& job);
  // Returns once a job after `served` is posted, or at once when jobs come
  // far apart, or after kSpinLimit.
  void await_posting_after(uint32_t served) const;
  void serve();

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable job_posted_;
  // Under mutex_: the current job and whether the helpers are to end.
  Job job_;
  bool stopping_ = false;
  // The current job's number in the high half and its next chunk in the low
  // half, so that a helper still holding an earlier job takes nothing.
  std::atomic<uint64_t> next_chunk_{0};
  std::atomic<size_t> chunks_done_{0};
  std::atomic<uint32_t> posted_{0};
  std::atomic<bool> jobs_close_together_{false};
  // Only the thread calling run uses these.
  std::chrono::steady_clock::time_point last_end_{};
  size_t rest_left_ = 0;
  size_t next_rest_ = kFirstRest;
};

}  // namespace qorven
