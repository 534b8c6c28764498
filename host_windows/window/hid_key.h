// Translation of a key message into a USB HID keyboard usage code.
#pragma once

#include <array>
#include <cstdint>

namespace qorven::window {

// Set-1 make code (bits 16 to 22 of a key message's lParam) to usage code;
// 0 where the scan code names no key.
extern const std::array<uint8_t, 128> ScanCodes;

// The usage code for a key message's virtual key and lParam, 0 for none.
uint32_t hid_key(uint64_t vk, int64_t lparam);

}  // namespace qorven::window
