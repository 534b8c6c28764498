// std::thread on the standard C layer: a vector of threads joined in turn
// (each join reads only its own handle), detach, sleep_for, the processor
// count, and the errors join and detach report.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::atomic<int> Finished{0};

void joined_in_turn() {
  std::vector<std::thread> workers;
  for (int i = 1; i <= 6; ++i)
    workers.emplace_back([i] { Finished += i; });
  int joined = 0;
  for (std::thread& worker : workers) {
    worker.join();
    joined += worker.joinable() ? 0 : 1;
  }
  std::printf("joined %d of 6, sum %d\n", joined, Finished.load());
}

void detached_then_waited_for() {
  std::atomic<bool> ran{false};
  std::thread worker([&ran] { ran = true; });
  worker.detach();
  while (!ran)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::printf("detached: joinable %d, it ran\n", worker.joinable() ? 1 : 0);
}

void refusals() {
  std::thread none;
  try {
    none.join();
  } catch (const std::system_error& error) {
    std::printf("join of no thread: %s\n",
                error.code() == std::errc::invalid_argument ? "EINVAL" : "other");
  }
  try {
    none.detach();
  } catch (const std::system_error& error) {
    std::printf("detach of no thread: %s\n",
                error.code() == std::errc::invalid_argument ? "EINVAL" : "other");
  }
}

}  // namespace

int main() {
  joined_in_turn();
  detached_then_waited_for();
  refusals();
  std::printf("hardware_concurrency: %u\n", std::thread::hardware_concurrency());
  return 0;
}
