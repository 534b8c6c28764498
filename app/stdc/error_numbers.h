// The C library's error number for a host's last-error value: the Linux
// host keeps a Linux error number there, the Windows host a status value.
#ifndef TAVIX_STDC_ERROR_NUMBERS_H
#define TAVIX_STDC_ERROR_NUMBERS_H

#include <stdint.h>

namespace tavix::stdc {

// newlib's numbers for the errors a file or path call can end in (this file
// is also built natively for its tests, so it names them itself).
enum NewlibError : int {
  kPermission = 1,
  kNoEntry = 2,
  kInputOutput = 5,
  kBadDescriptor = 9,
  kNoMemory = 12,
  kAccess = 13,
  kBusy = 16,
  kExists = 17,
  kCrossDevice = 18,
  kNotDirectory = 20,
  kIsDirectory = 21,
  kInvalid = 22,
  kTableFull = 23,
  kTooManyFiles = 24,
  kTooBig = 27,
  kNoSpace = 28,
  kIllegalSeek = 29,
  kReadOnly = 30,
  kTooManyLinks = 31,
  kNotSupported = 88,
  kOperationNotSupported = 95,
  kNotEmpty = 90,
  kNameTooLong = 91,
  kLoop = 92,
  kOverflow = 139,
};

// A status value of the file slots (bit 63 set) or a Linux error number;
// 0 and values no table knows give EIO, since the call did fail.
int error_from_host(uint64_t value);

}  // namespace tavix::stdc

#endif
