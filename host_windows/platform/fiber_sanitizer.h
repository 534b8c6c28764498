// Announces fiber stacks and switches to AddressSanitizer and
// ThreadSanitizer, which otherwise take a switched stack for corruption or a
// race. Without those sanitizers every function here is empty.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QORVEN_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QORVEN_FIBER_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define QORVEN_FIBER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QORVEN_FIBER_TSAN 1
#endif
#endif

#if defined(QORVEN_FIBER_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(QORVEN_FIBER_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace qorven::platform {

struct SanitizerFiberState {
  void* fake_stack = nullptr;  // AddressSanitizer's frames of a suspended fiber
  const void* stack_bottom = nullptr;
  std::size_t stack_size = 0;
  void* tsan_fiber = nullptr;
};

// A converted thread: its stack bounds are learnt when it is first left.
inline void sanitizer_adopt_thread([[maybe_unused]] SanitizerFiberState& state) {
#if defined(QORVEN_FIBER_TSAN)
  state.tsan_fiber = __tsan_get_current_fiber();
#endif
}

inline void sanitizer_create(SanitizerFiberState& state, const void* bottom, std::size_t size) {
  state.stack_bottom = bottom;
  state.stack_size = size;
#if defined(QORVEN_FIBER_TSAN)
  state.tsan_fiber = __tsan_create_fiber(0);
#endif
}

inline void sanitizer_destroy([[maybe_unused]] SanitizerFiberState& state) {
#if defined(QORVEN_FIBER_TSAN)
  __tsan_destroy_fiber(state.tsan_fiber);
#endif
}

// Called on the old stack right before the switch.
inline void sanitizer_leave([[maybe_unused]] SanitizerFiberState& from,
                            [[maybe_unused]] const SanitizerFiberState& to) {
#if defined(QORVEN_FIBER_ASAN)
  __sanitizer_start_switch_fiber(&from.fake_stack, to.stack_bottom, to.stack_size);
#endif
#if defined(QORVEN_FIBER_TSAN)
  __tsan_switch_to_fiber(to.tsan_fiber, 0);
#endif
}

// Called on the new stack right after the switch; records the bounds of the
// stack that was left, which for a converted thread are known only here.
inline void sanitizer_arrive([[maybe_unused]] SanitizerFiberState& self,
                             [[maybe_unused]] SanitizerFiberState& previous) {
#if defined(QORVEN_FIBER_ASAN)
  __sanitizer_finish_switch_fiber(self.fake_stack, &previous.stack_bottom, &previous.stack_size);
#endif
}

inline void sanitizer_forget_stack([[maybe_unused]] void* bottom,
                                   [[maybe_unused]] std::size_t size) {
#if defined(QORVEN_FIBER_ASAN)
  __asan_unpoison_memory_region(bottom, size);
#endif
}

}  // namespace qorven::platform
