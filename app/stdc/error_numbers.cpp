// Host last-error values to newlib's error numbers.
#include "error_numbers.h"

#include <array>
#include <cstddef>
#include <utility>

namespace tavix::stdc {

namespace {

constexpr uint64_t kStatusBit = 1ull << 63;

// Linux numbers that differ from newlib's, or that a file call can give.
constexpr std::array<std::pair<uint64_t, int>, 25> kLinuxErrors{{
    {1, kPermission},
    {2, kNoEntry},
    {5, kInputOutput},
    {9, kBadDescriptor},
    {12, kNoMemory},
    {13, kAccess},
    {16, kBusy},
    {17, kExists},
    {18, kCrossDevice},
    {20, kNotDirectory},
    {21, kIsDirectory},
    {22, kInvalid},
    {23, kTableFull},
    {24, kTooManyFiles},
    {27, kTooBig},
    {28, kNoSpace},
    {29, kIllegalSeek},
    {30, kReadOnly},
    {31, kTooManyLinks},
    {36, kNameTooLong},
    {38, kNotSupported},
    {39, kNotEmpty},
    {40, kLoop},
    {75, kOverflow},
    {95, kOperationNotSupported},
}};

// The status values of the file slots, by their code in the low bits.
constexpr std::array<std::pair<uint64_t, int>, 10> kStatusErrors{{
    {2, kInvalid},                // invalid parameter
    {3, kOperationNotSupported},  // unsupported: neither file nor directory
    {4, kNameTooLong},            // bad buffer size: a name or path too long
    {7, kInputOutput},            // device error
    {8, kReadOnly},               // write protected
    {9, kNoMemory},               // out of resources
    {11, kNoSpace},               // volume full
    {14, kNoEntry},               // not found
    {15, kAccess},                // access denied
    {20, kExists},                // already started: the entry exists
}};

template <std::size_t N>
int look_up(const std::array<std::pair<uint64_t, int>, N>& table, uint64_t key) {
  for (const auto& [value, error] : table)
    if (value == key)
      return error;
  return kInputOutput;
}

}  // namespace

int error_from_host(uint64_t value) {
  if ((value & kStatusBit) != 0)
    return look_up(kStatusErrors, value & ~kStatusBit);
  return look_up(kLinuxErrors, value);
}

}  // namespace tavix::stdc
