// The three translation tables of the Windows file slots.
#include "fs_errors.h"

#include <array>

namespace qorven {

namespace {

// C library error numbers are translated by a switch and a table, Win32 codes by two more
// switches. The same error number can give different statuses: kErrorExists becomes
// EFI_ACCESS_DENIED in fs_error_status but EFI_ALREADY_STARTED in fs_open_status. Values without a
// mapping fall back to EFI_DEVICE_ERROR, or to kErrorIo in fs_rename_error, whose result is an
// error number and not a status.
constexpr int kOpenTableEntries = 28;

constexpr std::array<tavix_status, kOpenTableEntries> kOpenStatus = [] {
  std::array<tavix_status, kOpenTableEntries> table{};
  // Must come before the map calls: it gives the gaps between mapped numbers an error status
  // instead of zero.
  table.fill(EFI_DEVICE_ERROR);
  // Error n sits at index n - 1, so kErrorNoSpace (28) fills the last entry, index 27.
  auto map = [&table](int error, tavix_status status) { table[error - 1] = status; };
  map(kErrorPermission, EFI_ACCESS_DENIED);
  map(kErrorAccess, EFI_ACCESS_DENIED);
  map(kErrorNoEntry, EFI_NOT_FOUND);
  map(kErrorNoMemory, EFI_OUT_OF_RESOURCES);
  map(kErrorTooManyFiles, EFI_OUT_OF_RESOURCES);
  map(kErrorExists, EFI_ALREADY_STARTED);
  map(kErrorInvalid, EFI_INVALID_PARAMETER);
  map(kErrorNoSpace, EFI_VOLUME_FULL);
  return table;
}();

}  // namespace

tavix_status fs_error_status(int error) {
  switch (error) {
    case kErrorPermission:
    case kErrorAccess:
    case kErrorExists:
      return EFI_ACCESS_DENIED;
    case kErrorNoEntry:
      return EFI_NOT_FOUND;
    case kErrorBadDescriptor:
    case kErrorInvalid:
    case kErrorValueOverflow:
      return EFI_INVALID_PARAMETER;
    case kErrorNoMemory:
    case kErrorTooManyFiles:
      return EFI_OUT_OF_RESOURCES;
    case kErrorNoSpace:
      return EFI_VOLUME_FULL;
    default:
      return EFI_DEVICE_ERROR;
  }
}

tavix_status fs_open_status(int error) {
  // Keeps the index within 0..27. kErrorValueOverflow (132) lies beyond the table, so it gives
  // EFI_DEVICE_ERROR here but EFI_INVALID_PARAMETER in fs_error_status.
  if (error < 1 || error > kOpenTableEntries)
    return EFI_DEVICE_ERROR;
  return kOpenStatus[static_cast<size_t>(error - 1)];
}

tavix_status path_error(uint32_t code) {
  switch (code) {
    case kWin32FileNotFound:
    case kWin32PathNotFound:
    case kWin32DirectoryInvalid:
      return EFI_NOT_FOUND;
    case kWin32AccessDenied:
      return EFI_ACCESS_DENIED;
    case kWin32NotEnoughMemory:
    case kWin32OutOfMemory:
      return EFI_OUT_OF_RESOURCES;
    case kWin32InvalidParameter:
    case kWin32InvalidName:
      return EFI_INVALID_PARAMETER;
    case kWin32BufferOverflow:
    case kWin32FilenameTooLong:
      return EFI_BAD_BUFFER_SIZE;
    default:
      return EFI_DEVICE_ERROR;
  }
}

int fs_rename_error(uint32_t code) {
  switch (code) {
    case kWin32FileNotFound:
    case kWin32PathNotFound:
      return kErrorNoEntry;
    case kWin32AlreadyExists:
    case kWin32FileExists:
      return kErrorExists;
    case kWin32AccessDenied:
      return kErrorAccess;
    default:
      return kErrorIo;
  }
}

}  // namespace qorven
