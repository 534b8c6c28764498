// The translation tables of the Windows file slots.
#include "fs_errors.h"

#include "host_common/status_table.h"

namespace qorven {

namespace {

// The numbers msvcrt's open and mkdir can give.
constexpr StatusTable<28> kOpenStatus{
    {kErrorPermission, EFI_ACCESS_DENIED},
    {kErrorAccess, EFI_ACCESS_DENIED},
    {kErrorNoEntry, EFI_NOT_FOUND},
    {kErrorNoMemory, EFI_OUT_OF_RESOURCES},
    {kErrorTooManyFiles, EFI_OUT_OF_RESOURCES},
    {kErrorExists, EFI_ALREADY_STARTED},
    {kErrorInvalid, EFI_INVALID_PARAMETER},
    {kErrorNoSpace, EFI_VOLUME_FULL},
};

// What FsError records for any failed call.
constexpr StatusTable<kErrorValueOverflow> kLastErrorStatus{
    {kErrorPermission, EFI_ACCESS_DENIED},
    {kErrorAccess, EFI_ACCESS_DENIED},
    {kErrorExists, EFI_ACCESS_DENIED},
    {kErrorNoEntry, EFI_NOT_FOUND},
    {kErrorBadDescriptor, EFI_INVALID_PARAMETER},
    {kErrorInvalid, EFI_INVALID_PARAMETER},
    {kErrorValueOverflow, EFI_INVALID_PARAMETER},
    {kErrorNoMemory, EFI_OUT_OF_RESOURCES},
    {kErrorTooManyFiles, EFI_OUT_OF_RESOURCES},
    {kErrorNoSpace, EFI_VOLUME_FULL},
};

// The system codes of a failed find or attribute call.
constexpr StatusTable<kWin32DirectoryInvalid> kPathStatus{
    {kWin32FileNotFound, EFI_NOT_FOUND},
    {kWin32PathNotFound, EFI_NOT_FOUND},
    {kWin32DirectoryInvalid, EFI_NOT_FOUND},
    {kWin32AccessDenied, EFI_ACCESS_DENIED},
    {kWin32NotEnoughMemory, EFI_OUT_OF_RESOURCES},
    {kWin32OutOfMemory, EFI_OUT_OF_RESOURCES},
    {kWin32InvalidParameter, EFI_INVALID_PARAMETER},
    {kWin32InvalidName, EFI_INVALID_PARAMETER},
    {kWin32BufferOverflow, EFI_BAD_BUFFER_SIZE},
    {kWin32FilenameTooLong, EFI_BAD_BUFFER_SIZE},
};

}  // namespace

// An existing file (17) reads as EFI_ACCESS_DENIED here but as EFI_ALREADY_STARTED in
// fs_open_status, so the two tables cannot stand in for each other.
tavix_status fs_error_status(int error) {
  return kLastErrorStatus[error];
}

tavix_status fs_open_status(int error) {
  return kOpenStatus[error];
}

// Takes a system code, not an error number, and the two ranges overlap: 5 is access denied here
// but EIO among the error numbers.
tavix_status path_error(uint32_t code) {
  return kPathStatus[code];
}

// Codes without a case become EIO, so a sharing violation (32) comes out as 5. Neither
// error-number table above has an entry for EIO.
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

// Handles the codes that creation treats in its own way and leaves the rest to fs_rename_error. A
// sharing violation (32) becomes EACCES (13), which fs_open_status lists as EFI_ACCESS_DENIED.
int fs_create_error(uint32_t code) {
  switch (code) {
    // A malformed name counts as a missing file here, while path_error lists the same code as
    // EFI_INVALID_PARAMETER.
    case kWin32InvalidName:
      return kErrorNoEntry;
    case kWin32SharingViolation:
      return kErrorAccess;
    case kWin32TooManyOpenFiles:
      return kErrorTooManyFiles;
    case kWin32NotEnoughMemory:
    case kWin32OutOfMemory:
      return kErrorNoMemory;
    case kWin32DiskFull:
      return kErrorNoSpace;
    case kWin32InvalidParameter:
      return kErrorInvalid;
    default:
      // File exists (80) has no case above and gets EEXIST (17) from this call, so a change to
      // fs_rename_error also changes what a failed creation reports.
      return fs_rename_error(code);
  }
}

}  // namespace qorven
