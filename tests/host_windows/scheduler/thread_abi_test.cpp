// The boundary a worker sees: everything the Microsoft convention preserves,
// and the floating-point control state, survives switches to other fibers.
#include <cstdint>

#include "thread_test_support.h"

// Written for the System V convention, which the Windows tree names.
extern "C" __attribute__((sysv_abi)) uint32_t thread_abi_probe(TAVIX_CALL int32_t (*yield)(),
                                                               uint64_t seed, uint32_t mxcsr,
                                                               uint32_t x87_control);

namespace qorven::test {
namespace {

struct ProbeValues {
  uint64_t seed;
  uint32_t mxcsr;
  uint32_t x87_control;
};

constexpr int kProbeRounds = 8;

// Wine ignores the float-switch flag of fibers, so the Windows tree (run
// under Wine) checks the registers only; the native tree checks the
// floating-point control state too, on the same scheduler.
#if defined(_WIN32)
constexpr uint32_t kCheckedChanges = 0x3FFFF;
#else
constexpr uint32_t kCheckedChanges = 0xFFFFF;
#endif

uint32_t probe_rounds(const ProbeValues& values) {
  uint32_t broken = 0;
  for (int round = 0; round < kProbeRounds; ++round) {
    broken |= thread_abi_probe(thread_yield, values.seed, values.mxcsr, values.x87_control);
  }
  return broken & kCheckedChanges;
}

TEST_F(SchedulerTest, RegistersAndFloatingPointControlSurviveSwitches) {
  // Different rounding modes, flush-to-zero and x87 precisions per fiber.
  const ProbeValues main_values{0x1111000000000000, 0x3F80, 0x027F};
  const ProbeValues worker_values[] = {{0x2222000000000000, 0x5F80, 0x007F},
                                       {0x3333000000000000, 0xFFC0, 0x0F7F}};
  uint32_t worker_broken[2] = {~0u, ~0u};
  for (int index = 0; index < 2; ++index) {
    spawn([&, index] {
      worker_broken[index] = probe_rounds(worker_values[index]);
      return uint64_t{0};
    });
  }
  EXPECT_EQ(probe_rounds(main_values), 0u);
  thread_yield();
  EXPECT_EQ(worker_broken[0], 0u);
  EXPECT_EQ(worker_broken[1], 0u);
}

}  // namespace
}  // namespace qorven::test
