// The heap slots refuse what they never handed out, and say so.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "host_harness.h"

using qorven::test::run_in_host;

namespace {

// Each kind of pointer is refused by heap_free (-1) and heap_realloc (null),
// and the live block beside them stays intact.
TEST(Heap, PointersNeverHandedOutAreRefused) {
  run_in_host([](const tavix_api& api) {
    auto* live = static_cast<char*>(api.heap_alloc(64));
    EXPECT_NE(live, nullptr);
    std::memset(live, 'L', 64);
    void* freed = api.heap_alloc(64);
    EXPECT_EQ(api.heap_free(freed), 0);
    void* shrunk_to_nothing = api.heap_alloc(64);
    EXPECT_EQ(api.heap_realloc(shrunk_to_nothing, 0), nullptr);  // freed it
    void* moved_from = api.heap_alloc(16);
    void* moved_to = api.heap_realloc(moved_from, 1 << 20);
    EXPECT_NE(moved_to, nullptr);
    long on_stack = 0;
    struct Case {
      const char* name;
      void* pointer;
    };
    const Case cases[] = {
        {"stack", &on_stack},
        {"interior", live + 16},
        {"half a granule in", live + 8},
        {"misaligned", live + 1},
        {"freed", freed},
        {"realloc to 0", shrunk_to_nothing},
        {"moved by realloc", moved_to != moved_from ? moved_from : &on_stack},
        {"made up", reinterpret_cast<void*>(0xdeadbee0)},
        {"beyond user space", reinterpret_cast<void*>(uint64_t{1} << 60)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(api.heap_free(c.pointer), -1);
      EXPECT_EQ(api.heap_realloc(c.pointer, 128), nullptr);
      EXPECT_EQ(api.heap_realloc(c.pointer, 0), nullptr);
    }
    for (int i = 0; i < 64; ++i)
      EXPECT_EQ(live[i], 'L');
    EXPECT_EQ(api.heap_free(moved_to), 0);
    EXPECT_EQ(api.heap_free(live), 0);
    EXPECT_EQ(api.heap_free(live), -1);
    return 0;
  });
}

// Two threads freeing one block at once: exactly one succeeds, and the
// system allocator never sees the second.
TEST(Heap, ARaceToFreeOneBlockHasOneWinner) {
  run_in_host([](const tavix_api& api) {
    for (int round = 0; round < 500; ++round) {
      void* block = api.heap_alloc(32);
      std::atomic<int> ready{0};
      auto free_together = [&] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        return api.heap_free(block);
      };
      int32_t other_result = 0;
      std::thread other([&] { other_result = free_together(); });
      int32_t own_result = free_together();
      other.join();
      EXPECT_EQ(own_result + other_result, -1) << "round " << round;
    }
    return 0;
  });
}

}  // namespace
