// How a host's file slots turn the error number (or system code) of a failed
// call into a status value, the same rule on both hosts: a fixed table names
// the status of each number it knows, and every other number, negative or
// beyond the table, is a device error. The numbers themselves are each host's system
// library's (glibc's on Linux, msvcrt's on Windows), and so are the tables:
// host_linux/fs_errors.cpp and host_windows/files/fs_errors.cpp.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace qorven {

struct ErrorStatus {
  int error;
  tavix_status status;
};

// Error numbers (or system codes) 1 to Numbers.
template <int Numbers>
class StatusTable {
 public:
  constexpr StatusTable(std::initializer_list<ErrorStatus> named) {
    statuses_.fill(EFI_DEVICE_ERROR);
    for (const ErrorStatus& entry : named)
      statuses_.at(static_cast<std::size_t>(entry.error - 1)) = entry.status;
  }

  // Wide enough for an error number and for a system's unsigned code alike.
  constexpr tavix_status operator[](int64_t error) const {
    if (error < 1 || error > Numbers)
      return EFI_DEVICE_ERROR;
    return statuses_[static_cast<std::size_t>(error - 1)];
  }

 private:
  std::array<tavix_status, Numbers> statuses_{};
};

}  // namespace qorven
