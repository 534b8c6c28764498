/*
 * Turns a key message into a usage code, going from the special cases to the general table. A
 * message with the extended flag is looked up in a short list first, then two virtual keys are
 * tested, and ScanCodes answers for the rest.
 */
#include "hid_key.h"

#include <initializer_list>
#include <utility>

namespace qorven::window {
namespace {

constexpr uint64_t kVkPause = 0x13;
constexpr uint64_t kVkSnapshot = 0x2C;
constexpr uint32_t kUsagePause = 72;
constexpr uint32_t kUsagePrintScreen = 70;
constexpr int64_t kExtendedFlag = int64_t{1} << 24;

constexpr std::array<uint8_t, 128> make_scan_codes() {
  std::array<uint8_t, 128> codes{};
  // Usages go to consecutive scan codes: the run from 0x10 has fourteen entries, so its last one,
  // 224, lands on 0x1D.
  const auto run = [&codes](uint8_t first_scan, std::initializer_list<uint8_t> usages) {
    for (uint8_t usage : usages)
      codes[first_scan++] = usage;
  };
  run(0x01, {41, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 42, 43});
  run(0x10, {20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 40, 224});
  run(0x1E, {4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 53, 225, 49});
  run(0x2C, {29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 229, 85, 226, 44, 57});
  run(0x3B, {58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 83, 71});
  run(0x47, {95, 96, 97, 86, 92, 93, 94, 87, 89, 90, 91, 98, 99});
  run(0x56, {100, 68, 69});
  return codes;
}

// Keys that share a scan code with a main-block key and differ by the
// extended flag.
constexpr std::pair<uint8_t, uint8_t> kExtendedKeys[] = {
    {0x1C, 88}, {0x1D, 228}, {0x35, 84}, {0x37, 70},  {0x38, 230}, {0x47, 74},
    {0x48, 82}, {0x49, 75},  {0x4B, 80}, {0x4D, 79},  {0x4F, 77},  {0x50, 81},
    {0x51, 78}, {0x52, 73},  {0x53, 76}, {0x5B, 227}, {0x5C, 231}, {0x5D, 101},
};

uint32_t extended_usage(uint32_t scan) {
  for (const auto& [extended_scan, usage] : kExtendedKeys) {
    if (extended_scan == scan)
      return usage;
  }
  return 0;
}

}  // namespace

const std::array<uint8_t, 128> ScanCodes = make_scan_codes();

uint32_t hid_key(uint64_t vk, int64_t lparam) {
  const auto scan = static_cast<uint32_t>((lparam >> 16) & 0x7F);
  if ((lparam & kExtendedFlag) != 0) {
    // Scan 0x1D with the flag gives 228, without it 224. A flagged key that is not listed falls
    // through to the table.
    if (const uint32_t usage = extended_usage(scan); usage != 0)
      return usage;
  }
  // Pause shares scan code 0x45 with Num Lock, which the table maps to 83, so it has to be caught
  // before the lookup.
  if (vk == kVkPause)
    return kUsagePause;
  if (vk == kVkSnapshot)
    return kUsagePrintScreen;
  return ScanCodes[scan];
}

}  // namespace qorven::window
