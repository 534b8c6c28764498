// The Linux fibers: conversion, switching, stacks and floating-point state.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <vector>

#include "fiber.h"
#include "fiber_sanitizer.h"
#include "fiber_stack_probe.h"

namespace qorven::platform {
namespace {

struct PingPong {
  Fiber* home = nullptr;
  Fiber* self = nullptr;
  std::vector<int> trace;
};

// Never returns: the round counter lives on the fiber's own stack, so it goes on counting only if
// each switch resumes right after the previous one.
void ping_pong(void* parameter) {
  auto& game = *static_cast<PingPong*>(parameter);
  for (int round = 0;; ++round) {
    game.trace.push_back(round);
    fiber_switch(game.home);
  }
}

// Converts the test's thread in SetUp and back in TearDown, so a test has to end with the home
// fiber running.
class FiberTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(home = fiber_convert_thread(true), nullptr); }
  void TearDown() override { EXPECT_TRUE(fiber_convert_back()); }
  Fiber* home = nullptr;
};

// Uses no fixture, since it starts from a thread that is not yet a fiber. A second conversion
// yields null and leaves the first in force, and the running fiber cannot be deleted.
TEST(FiberConversion, ConvertsOnceAndBackOnce) {
  EXPECT_FALSE(fiber_is_thread_a_fiber());
  EXPECT_EQ(fiber_current(), nullptr);
  EXPECT_FALSE(fiber_convert_back());
  Fiber* fiber = fiber_convert_thread(false);
  ASSERT_NE(fiber, nullptr);
  EXPECT_TRUE(fiber_is_thread_a_fiber());
  EXPECT_EQ(fiber_current(), fiber);
  EXPECT_EQ(fiber_convert_thread(false), nullptr);
  EXPECT_FALSE(fiber_delete(fiber));
  EXPECT_TRUE(fiber_convert_back());
  EXPECT_FALSE(fiber_is_thread_a_fiber());
  EXPECT_FALSE(fiber_convert_back());
}

TEST_F(FiberTest, SwitchesResumeWhereEachFiberLeft) {
  PingPong game;
  game.home = home;
  game.self = fiber_create(16384, 16384, true, ping_pong, &game);
  ASSERT_NE(game.self, nullptr);
  // Creating a fiber does not run it; the first round is recorded by the first switch.
  EXPECT_TRUE(game.trace.empty());
  for (int round = 0; round < 3; ++round) {
    fiber_switch(game.self);
    EXPECT_EQ(fiber_current(), home);
  }
  EXPECT_EQ(game.trace, (std::vector<int>{0, 1, 2}));
  // The fiber is deleted while suspended inside its endless loop.
  EXPECT_TRUE(fiber_delete(game.self));
}

TEST_F(FiberTest, RefusesWhatCannotBeCreatedSwitchedOrDeleted) {
  EXPECT_EQ(fiber_create(0, 0, true, nullptr, nullptr), nullptr);
  EXPECT_EQ(fiber_create(std::size_t{1} << 40, 0, true, ping_pong, nullptr), nullptr);
  // Rounding this size up to whole pages would wrap around to zero.
  EXPECT_EQ(fiber_create(SIZE_MAX, SIZE_MAX, true, ping_pong, nullptr), nullptr);
  // Switching to null or to the running fiber returns at once and changes nothing.
  fiber_switch(nullptr);
  fiber_switch(home);
  EXPECT_EQ(fiber_current(), home);
  EXPECT_FALSE(fiber_delete(nullptr));
  EXPECT_FALSE(fiber_delete(home));
}

// The usable size is the larger of commit and reserve in whole pages: 20000 becomes five pages,
// 20480 bytes. Two zeros give the default of 1 MiB.
struct StackCase {
  std::size_t commit;
  std::size_t reserve;
  std::size_t usable;
};

struct StackProbe {
  Fiber* home;
  std::size_t usable;
  bool beyond;
};

// Takes its own frame address as the fiber's entry function, because the stack top is found by
// rounding up from a frame in the topmost page.
void probe_stack(void* parameter) {
  auto& probe = *static_cast<StackProbe*>(parameter);
  test::touch_stack_bottom(__builtin_frame_address(0), probe.usable, probe.beyond);
  fiber_switch(probe.home);
}

// Neither deletes the fiber nor converts back, as it runs only in the child process of a death
// test. The probe can live on the home stack, which stays intact while home is suspended.
void run_stack_probe(const StackCase& request, bool beyond) {
  Fiber* home = fiber_convert_thread(true);
  StackProbe probe{home, request.usable, beyond};
  fiber_switch(fiber_create(request.commit, request.reserve, true, probe_stack, &probe));
}

TEST(FiberStack, HoldsTheRequestedSizeAboveAGuardPage) {
  const StackCase cases[] = {
      {16384, 16384, 16384}, {20000, 20000, 20480},        {4096, 65536, 65536},
      {65536, 0, 65536},     {0, 0, std::size_t{1} << 20},
  };
  for (const StackCase& request : cases) {
    SCOPED_TRACE(request.usable);
    EXPECT_EXIT(
        {
          run_stack_probe(request, false);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // If the byte below the stack were writable, the probe would return normally and this check
    // would fail.
    EXPECT_DEATH(run_stack_probe(request, true), "");
  }
}

// Frames abandoned on a deleted fiber's stack must not leave poisoned
// shadow memory for the next fiber that gets the pooled stack.
constexpr std::size_t kRecycledStackSize = 65536;

// The write after the recursive call keeps each frame in place instead of letting the call become
// a jump. Depth 40 gives 41 frames of at least 512 bytes, about 21 KB of the 64 KB stack.
void descend(int depth, Fiber* home) {
  volatile char buffer[512];
  buffer[0] = static_cast<char>(depth);
  if (depth == 0) {
    fiber_switch(home);
  } else {
    descend(depth - 1, home);
  }
  buffer[1] = buffer[0];
}

void abandon_deep_frames(void* parameter) {
  descend(40, static_cast<Fiber*>(parameter));
}

struct CleanCheck {
  Fiber* home;
  bool clean = false;
};

void check_clean_stack(void* parameter) {
  auto& check = *static_cast<CleanCheck*>(parameter);
  const uintptr_t bottom = test::stack_top_above(__builtin_frame_address(0)) - kRecycledStackSize;
#if defined(QORVEN_FIBER_ASAN)
  // The top 8192 bytes are left out because this function's own live frame is there; the abandoned
  // frames reach well below them. Null means that no byte in the range is poisoned.
  check.clean = __asan_region_is_poisoned(reinterpret_cast<void*>(bottom),
                                          kRecycledStackSize - 8192) == nullptr;
#else
  check.clean = bottom != 0;
#endif
  fiber_switch(check.home);
}

// Deletes the first fiber before creating the second with the same sizes, so that the second can
// be given the pooled stack.
TEST_F(FiberTest, ReusedStacksStartClean) {
  for (int round = 0; round < 4; ++round) {
    Fiber* abandoned =
        fiber_create(kRecycledStackSize, kRecycledStackSize, true, abandon_deep_frames, home);
    fiber_switch(abandoned);
    ASSERT_TRUE(fiber_delete(abandoned));
    CleanCheck check{home, false};
    Fiber* next =
        fiber_create(kRecycledStackSize, kRecycledStackSize, true, check_clean_stack, &check);
    fiber_switch(next);
    EXPECT_TRUE(check.clean);
    ASSERT_TRUE(fiber_delete(next));
  }
}

struct FloatState {
  uint32_t mxcsr;
  uint16_t x87;
};

FloatState read_float_state() {
  // The mask drops the six sticky exception flags, which depend on the arithmetic done so far:
  // 0x1FA0 reads as 0x1F80.
  FloatState state{_mm_getcsr() & 0xFFC0u, 0};
  __asm__ volatile("fnstcw %0" : "=m"(state.x87));
  return state;
}

void write_float_state(FloatState state) {
  _mm_setcsr(state.mxcsr);
  __asm__ volatile("fldcw %0" : : "m"(state.x87));
}

struct FloatProbe {
  Fiber* home;
  FloatState seen_at_start;
  FloatState set_inside;
};

void probe_float(void* parameter) {
  auto& probe = *static_cast<FloatProbe*>(parameter);
  probe.seen_at_start = read_float_state();
  write_float_state(probe.set_inside);
  fiber_switch(probe.home);
}

TEST_F(FiberTest, FloatSwitchingKeepsControlStatePerFiber) {
  const FloatState saved = read_float_state();
  // Both registers differ between outside, inside and the defaults, so a value read back tells
  // which state it came from.
  const FloatState outside{0x3F80, 0x027F};
  const FloatState inside{0x5F80, 0x007F};
  struct Case {
    bool switch_float;
    FloatState start;
    FloatState after;
  };
  // With float switching a fiber starts from the defaults, without it from
  // the state it was switched from; the float-switching home fiber gets
  // its own state back either way.
  const Case cases[] = {{true, {0x1F80, 0x037F}, outside}, {false, outside, outside}};
  for (const Case& expected : cases) {
    // Set again each round, since the saved state is put back below.
    write_float_state(outside);
    FloatProbe probe{home, {}, inside};
    Fiber* fiber = fiber_create(16384, 16384, expected.switch_float, probe_float, &probe);
    fiber_switch(fiber);
    const FloatState after = read_float_state();
    // Restored before the expectations, so that gtest does not run under the altered control
    // state.
    write_float_state(saved);
    EXPECT_EQ(probe.seen_at_start.mxcsr, expected.start.mxcsr);
    EXPECT_EQ(probe.seen_at_start.x87, expected.start.x87);
    EXPECT_EQ(after.mxcsr, expected.after.mxcsr);
    EXPECT_EQ(after.x87, expected.after.x87);
    EXPECT_TRUE(fiber_delete(fiber));
  }
}

}  // namespace
}  // namespace qorven::platform
