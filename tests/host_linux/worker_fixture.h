// Closures as worker entries and dispatch work, and an event log that
// workers write while they hold the turn.
#pragma once

#include <tavix/tavix.h>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace qorven::test {

// A thread handle is its slot (low six bits) and the process-wide generation
// of the thread above them; tests compare handles with the first one a run saw.
constexpr tavix_handle thread_handle(uint64_t slot, uint64_t generation) {
  return slot | (generation << 6);
}
constexpr uint64_t handle_slot(tavix_handle handle) {
  return handle & 63;
}
constexpr uint64_t handle_generation(tavix_handle handle) {
  return handle >> 6;
}

// Starts closures as application threads; each closure lives as long as the set.
class Workers {
 public:
  using Body = std::function<uint64_t()>;

  explicit Workers(const tavix_api& api) : api_(api) {}

  tavix_handle start(Body body, uint32_t stack_size = 0) {
    bodies_.push_back(std::move(body));
    return api_.thread_create(run, &bodies_.back(), stack_size);
  }

 private:
  static TAVIX_CALL uint64_t run(void* body) { return (*static_cast<Body*>(body))(); }

  const tavix_api& api_;
  std::deque<Body> bodies_;
};

// Submits closures as main-thread work; `a` carries the closure.
class Requests {
 public:
  using Body = std::function<int32_t()>;

  explicit Requests(const tavix_api& api) : api_(api) {}

  uint64_t submit(Body body) {
    std::lock_guard<std::mutex> lock(mutex_);
    bodies_.push_back(std::move(body));
    return api_.dispatch_submit(run, reinterpret_cast<uint64_t>(&bodies_.back()), 0, 0, 0);
  }

 private:
  static TAVIX_CALL int32_t run(uint64_t body, uint64_t, uint64_t, uint32_t) {
    return (*reinterpret_cast<Body*>(body))();
  }

  const tavix_api& api_;
  std::mutex mutex_;
  std::deque<Body> bodies_;
};

class EventLog {
 public:
  void add(int event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
  }
  std::vector<int> events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  size_t size() const { return events().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<int> events_;
};

// The main thread sleeps in the host (serving dispatch, releasing the
// workers) until `done` holds.
inline void sleep_until(const tavix_api& api, const std::function<bool()>& done) {
  while (!done())
    api.runtime_sleep(1);
}

}  // namespace qorven::test
