// Key messages to usage codes, where the scan code alone is not enough.
#include <gtest/gtest.h>

#include "hid_key.h"
#include "window_fixture.h"

namespace qorven::window {
namespace {

struct key_case {
  const char* name;
  uint64_t vk;
  uint32_t scan;
  bool extended;
  uint32_t usage;
};

constexpr key_case kKeys[] = {
    {"main Enter", 0x0D, 0x1C, false, 40},
    {"keypad Enter", 0x0D, 0x1C, true, 88},
    {"left Control", 0x11, 0x1D, false, 224},
    {"right Control", 0x11, 0x1D, true, 228},
    {"left Alt", 0x12, 0x38, false, 226},
    {"right Alt", 0x12, 0x38, true, 230},
    {"keypad 4", 0x64, 0x4B, false, 92},
    {"Left arrow", 0x25, 0x4B, true, 80},
    {"keypad /", 0x6F, 0x35, true, 84},
    {"slash", 0xBF, 0x35, false, 56},
    {"left GUI", 0x5B, 0x5B, true, 227},
    {"Application", 0x5D, 0x5D, true, 101},
    {"Escape", 0x1B, 0x01, false, 41},
    {"Backspace", 0x08, 0x0E, false, 42},
    {"F4", 0x73, 0x3E, false, 61},
    {"F12", 0x7B, 0x58, false, 69},
    {"non-US backslash", 0xE2, 0x56, false, 100},
    // Num Lock is 0x45 with the extended flag, which no extended entry
    // claims; Pause shares 0x45 and is told apart by its virtual key.
    {"Num Lock", 0x90, 0x45, true, 83},
    {"Pause", 0x13, 0x45, false, 72},
    {"Print Screen", 0x2C, 0x37, true, 70},
    {"Print Screen with Alt", 0x2C, 0x54, false, 70},
    {"keypad * is not Print Screen", 0x6A, 0x37, false, 85},
    {"an extended code without an entry falls through", 0x41, 0x1E, true, 4},
    {"a scan code that names no key", 0xE5, 0x54, false, 0},
    {"scan code 0", 0x00, 0x00, false, 0},
};

TEST(HidKey, TranslatesEachKeyMessage) {
  for (const key_case& key : kKeys) {
    SCOPED_TRACE(key.name);
    EXPECT_EQ(hid_key(key.vk, key_lparam(key.scan, key.extended)), key.usage);
    EXPECT_EQ(hid_key(key.vk, key_lparam(key.scan, key.extended, true) | int64_t{1} << 31),
              key.usage)
        << "as a release";
  }
}

TEST(HidKey, ReadsOnlySevenBitsOfTheScanCode) {
  // Bit 23 belongs to the scan-code byte but not to the set-1 make code.
  EXPECT_EQ(hid_key(0x1B, key_lparam(0x81, false)), 41u);
}

}  // namespace
}  // namespace qorven::window
