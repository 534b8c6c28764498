// Every function slot preserves the Microsoft x64 callee-saved registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host_harness.h"

namespace {

// Calls host functions through abi_probe_call, which reports overwritten callee-saved registers as
// a bit mask. The slot test walks a list of table offsets inside a running host, reads each
// function pointer from the table and calls it with harmless arguments. A second test sends
// TavixRun through the same probe, and a third gives the probe a function that breaks two
// registers on purpose. Entries hold at most eight arguments, and those not listed are zero.
struct SlotCall {
  size_t offset;
  const char* name;
  uint64_t arguments[8];
};

// Arguments that every implementation must take without harm: zero
// handles, null pointers, empty sizes, points outside any layer.
const SlotCall kSlotCalls[] = {
    {24, "text_write", {0}},
    {32, "runtime_sleep", {1}},
    {48, "gfx_color", {0xFF00FF00}},
    {56, "gfx_clear", {}},
    {64, "gfx_pixel", {5, 5}},
    {72, "gfx_getpixel", {5, 5}},
    {80, "gfx_line", {0, 0, 10, 10}},
    {88, "gfx_rect", {1, 1, 5, 5}},
    {96, "gfx_fillrect", {1, 1, 5, 5}},
    {104, "gfx_circle", {10, 10, 4}},
    {112, "gfx_fillcircle", {10, 10, 4}},
    {120, "gfx_present", {}},
    {128, "layer_create", {0, 0}},
    {136, "layer_destroy", {77}},
    {144, "layer_select", {0}},
    {152, "layer_position", {77, 0, 0}},
    {160, "layer_opacity", {77, 255}},
    {168, "layer_visible", {77, 1}},
    {176, "layer_z", {77, 1}},
    {184, "input_poll", {}},
    {192, "input_char", {}},
    {992, "fs_open", {0, 0}},
    {1000, "fs_close", {0}},
    {1008, "fs_read", {0, 0, 0, 0}},
    {1016, "fs_write", {0, 0, 0, 0}},
    {1024, "fs_seek", {0, 0, 0}},
    {1032, "fs_tell", {0}},
    {1040, "fs_eof", {0}},
    {1048, "fs_error", {0}},
    {1056, "fs_flush", {0}},
    {1064, "fs_getchar", {0}},
    {1072, "fs_putchar", {65, 0}},
    {1080, "fs_remove", {0}},
    {1088, "fs_rename", {0, 0}},
    {1096, "fs_mkdir", {0}},
    {1104, "fs_rmdir", {0}},
    {1112, "fs_chdir", {0}},
    {1120, "fs_readdir", {0, 0}},
    {1128, "fs_last_error", {}},
    {1176, "time_ticks", {}},
    {1192, "time_ns", {}},
    {1200, "time_delay", {1000}},
    {1208, "time_now", {0}},
    {1216, "time_unix", {}},
    {1232, "audio_open", {0}},
    {1240, "audio_write", {0, 0}},
    {1248, "audio_free", {}},
    {1256, "audio_queued", {}},
    {1264, "audio_stop", {}},
    {1272, "audio_volume", {100}},
    {1296, "drive_info", {5, 0}},
    {1304, "text_style", {9}},
    {1312, "thread_create", {0, 0, 0}},
    {1320, "thread_yield", {}},
    {1328, "thread_join", {0, 0}},
    {1336, "thread_self", {}},
    {1344, "mutex_create", {}},
    {1352, "mutex_destroy", {0}},
    {1360, "mutex_lock", {0}},
    {1368, "mutex_unlock", {0}},
    {1376, "condition_create", {}},
    {1384, "condition_destroy", {0}},
    {1392, "condition_wait", {0, 0}},
    {1400, "condition_signal", {0}},
    {1408, "condition_broadcast", {0}},
    {1416, "gfx_fillrects", {0, 0}},
    {1424, "gfx_drawimage", {0, 0, 0, 0, 0, 0, 0, 0}},
    {1456, "heap_alloc", {64}},
    {1464, "heap_calloc", {4, 4}},
    {1472, "heap_realloc", {0, 0}},
    {1480, "heap_free", {0}},
    {1488, "dispatch_submit", {0, 0, 0, 0, 0}},
    {1496, "dispatch_wait", {0, 0, 0}},
    {1504, "dispatch_poll", {}},
    {1520, "audio_get_volume", {}},
    {1528, "fs_stat_path", {0, 0}},
    {1544, "fs_open_flags", {0, 0, 0}},
    {1552, "fs_make_dir_status", {0}},
    {1560, "fs_read_dir_batch", {0, 0, 0, 0, 0}},
    {1568, "fs_read_dir_batch_long", {0, 0, 0, 0, 0}},
};

TEST(Boundary, EverySlotPreservesCalleeSavedRegisters) {
  // Present and poll open a window; the dummy driver has one wherever the test runs.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  testing::internal::CaptureStdout();
  // The probing happens inside the host's run because the table is handed to this callback;
  // returning 0 ends the run.
  qorven::test::run_in_host([](const tavix_api& api) {
    const auto* base = reinterpret_cast<const uint8_t*>(&api);
    for (const SlotCall& call : kSlotCalls) {
      const void* function;
      // Reads the slot by byte offset, so the list needs no member names or function types. A null
      // slot is skipped rather than called.
      std::memcpy(&function, base + call.offset, sizeof function);
      if (function == nullptr)
        continue;
      uint32_t broken = 0;
      // The full array goes to each function, whatever number of parameters it takes. Under
      // Microsoft x64 the first four integer arguments travel in registers and the rest on the
      // stack, so an eight-argument call such as gfx_drawimage covers both.
      uint64_t result = qorven::test::abi_probe_call(function, call.arguments, &broken);
      EXPECT_EQ(broken, 0u) << call.name << " clobbered mask 0x" << std::hex << broken;
      // Undo what a successful allocation did.
      if (call.offset == 1456 || call.offset == 1464 || call.offset == 1472) {
        // The probe returns the raw 64-bit result, which is turned back into a pointer here. The
        // mutex and condition handles below are passed on as integers.
        api.heap_free(reinterpret_cast<void*>(result));
      }
      if (call.offset == 1344)
        api.mutex_destroy(result);
      if (call.offset == 1376)
        api.condition_destroy(result);
    }
    return 0;
  });
  testing::internal::GetCapturedStdout();
}

// The application calls TavixRun across the boundary too, on acceptance and on refusal.
TEST(Boundary, TavixRunPreservesCalleeSavedRegisters) {
  tavix_descriptor accepted = tavix_startup_descriptor(SERVICES_STARTUP);
  tavix_descriptor refused = tavix_startup_descriptor(SERVICE_PARALLEL_THREADS);
  // The entry returns 7, so an exit code of 7 shows that it ran, while the refused descriptor must
  // give 1.
  qorven::test::set_entry_body([](const tavix_api&) { return 7; });
  struct Case {
    const tavix_descriptor* descriptor;
    uint64_t exit_code;
  };
  for (const Case& c : {Case{&accepted, 7}, Case{&refused, 1}}) {
    uint64_t arguments[8] = {reinterpret_cast<uint64_t>(&qorven::test::tavix_test_entry),
                             reinterpret_cast<uint64_t>(c.descriptor)};
    uint32_t broken = 0;
    testing::internal::CaptureStderr();
    uint64_t code =
        qorven::test::abi_probe_call(reinterpret_cast<const void*>(&TavixRun), arguments, &broken);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(broken, 0u) << "clobbered mask 0x" << std::hex << broken;
    // Compares the low 32 bits only: for a 32-bit result the calling convention leaves the upper
    // half of the return register undefined.
    EXPECT_EQ(static_cast<uint32_t>(code), c.exit_code);
  }
  // Removes the body again so that a later test does not inherit it.
  qorven::test::set_entry_body(nullptr);
}

// The probe itself must see a clobber, or the test above proves nothing.
extern "C" TAVIX_CALL void clobber_rdi_and_xmm6();
// Written in assembly because a compiler would save and restore both registers around a Microsoft
// x64 function body. The System V convention lets a function overwrite rdi and xmm6, whereas
// Microsoft x64 requires them to be kept. Writing edi clears the whole of rdi.
asm(R"(
  .text
  .globl clobber_rdi_and_xmm6
clobber_rdi_and_xmm6:
  xorl %edi, %edi
  pxor %xmm6, %xmm6
  ret
)");

TEST(Boundary, ProbeDetectsClobberedRegisters) {
  uint64_t none[8] = {};
  uint32_t broken = 0;
  qorven::test::abi_probe_call(reinterpret_cast<const void*>(clobber_rdi_and_xmm6), none, &broken);
  // Bit 2 stands for rdi and bit 8 for xmm6, so the mask must be 0x104. The exact comparison also
  // fails if the probe reports a register that was left alone.
  EXPECT_EQ(broken, (1u << 2) | (1u << 8));
}

}  // namespace
